/*
 * Writes a filter as the JSON object sent to relays and tests events against the same filter
 * locally. Both sides treat an empty list or an unset bound as no condition: the writer omits the
 * member and the matcher lets the event pass. Conditions of different sorts must all hold, while
 * one value out of a list is enough.
 */
#include "fenwold/platform/nostr/filter.hpp"

#include <algorithm>

namespace fenwold::platform::nostr {
namespace {

// Leaves the member out when the list is empty, because an empty JSON array would read as a
// condition that nothing can meet.
template <class Item, class ToJson>
void push_list(json::Object& members, std::string key,
               const std::vector<Item>& items, ToJson to_json) {
  if (items.empty()) {
    return;
  }
  json::Array values;
  values.reserve(items.size());
  for (const Item& item : items) {
    values.push_back(to_json(item));
  }
  members.push_back({std::move(key), json::Value(std::move(values)), {}});
}

// Tests whether a number is set, not its value, so a limit of 0 is still written.
template <class Number>
void push_number(json::Object& members, std::string key,
                 const std::optional<Number>& number) {
  if (number) {
    members.push_back({std::move(key), json::Value(*number), {}});
  }
}

// An empty list asks for nothing.
template <class Item>
bool listed(const std::vector<Item>& items, const Item& item) {
  return items.empty() || std::ranges::find(items, item) != items.end();
}

// Only the second element of a tag is compared. For letter `e` and the tag ["e", "x", "y"], the
// value "x" matches and "y" does not. Tags with longer names or no value are skipped.
bool has_tag_value(const Event& event, char letter, const std::vector<std::string>& values) {
  return values.empty() || std::ranges::any_of(event.tags, [&](const Tag& tag) {
           return tag.size() >= 2 && tag[0].size() == 1 && tag[0][0] == letter &&
                  std::ranges::find(values, tag[1]) != values.end();
         });
}

}  // namespace

json::Value filter_to_json(const Filter& filter) {
  json::Object members;
  push_list(members, "ids", filter.ids,
            [](const EventId& id) { return json::Value(id.to_hex()); });
  push_list(members, "authors", filter.authors,
            [](const PublicKey& key) { return json::Value(key.to_hex()); });
  push_list(members, "kinds", filter.kinds,
            [](Kind kind) { return json::Value(kind); });
  // Each letter becomes its own member, so `e` is written under the key "#e".
  for (const auto& [letter, values] : filter.tags) {
    push_list(members, std::string{'#', letter}, values,
              [](const std::string& value) { return json::Value(value); });
  }
  push_number(members, "since", filter.since);
  push_number(members, "until", filter.until);
  push_number(members, "limit", filter.limit);
  return json::Value(std::move(members));
}

// Both time bounds are inclusive: with since 100 and until 200, events at 100 and 200 match. The
// limit plays no part, as it concerns a number of events and not a single one.
bool filter_matches(const Filter& filter, const Event& event) {
  const auto tags_match = std::ranges::all_of(filter.tags, [&](const auto& condition) {
    return has_tag_value(event, condition.first, condition.second);
  });
  return listed(filter.ids, event.id) && listed(filter.authors, event.pubkey) &&
         listed(filter.kinds, event.kind) && tags_match &&
         (!filter.since || event.created_at >= *filter.since) &&
         (!filter.until || event.created_at <= *filter.until);
}

}  // namespace fenwold::platform::nostr
