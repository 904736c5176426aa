/*
 * Derives an event's state key from kind, author and `d` value, hashes its content and tags, and
 * looks up tag values.
 */
#include "fenwold_replica_sync/event_state.hpp"

#include <algorithm>

#include "fenwold/platform/json/writer.hpp"
#include "fenwold_replica_db/sha256_hex.hpp"

namespace fenwold_replica_sync::event_state {
namespace json = fenwold::platform::json;

// Only the first tag with this name counts: if it has no value the result is empty, even when a
// later one has.
std::optional<std::string> tag_value(const Tags& tags, std::string_view name) {
  const auto tag = std::find_if(tags.begin(), tags.end(), [&](const std::vector<std::string>& tag) {
    return !tag.empty() && tag.front() == name;
  });
  if (tag == tags.end() || tag->size() < 2) {
    return std::nullopt;
  }
  return (*tag)[1];
}

// Kind 30350, pubkey "ab" and d "p1" give "30350:ab:p1"; an empty d leaves the last colon.
std::string event_state_key(std::uint32_t kind, std::string_view pubkey, std::string_view d) {
  std::string key = std::to_string(kind);
  key += ':';
  key += pubkey;
  key += ':';
  key += d;
  return key;
}

// Tag order changes the hash, as does the order within a tag.
std::string event_content_hash(std::string_view content, const Tags& tags) {
  json::Array tag_values;
  tag_values.reserve(tags.size());
  for (const auto& tag : tags) {
    tag_values.emplace_back(json::Array(tag.begin(), tag.end()));
  }
  std::string bytes(content);
  bytes += json::write_compact(json::Value(std::move(tag_values)));
  return fenwold_replica_db::sha256_hex(bytes);
}

}  // namespace fenwold_replica_sync::event_state
