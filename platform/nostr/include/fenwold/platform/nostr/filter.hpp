#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/nostr/event.hpp"

namespace fenwold::platform::nostr {

// A NIP-01 subscription filter. Empty lists and absent bounds are left out
// of the JSON, so an empty filter matches every event.
struct Filter {
  std::vector<EventId> ids;
  std::vector<PublicKey> authors;
  std::vector<Kind> kinds;
  // Values of single-letter tags by letter ('d' is written "#d"); a letter
  // outside a-z and A-Z is not a NIP-01 tag filter and must not be used.
  std::map<char, std::vector<std::string>> tags;
  std::optional<Timestamp> since;
  std::optional<Timestamp> until;
  std::optional<std::size_t> limit;

  friend bool operator==(const Filter&, const Filter&) = default;
};

// The filter object: "ids", "authors", "kinds", the "#x" tags in letter
// order, "since", "until", "limit", each only when set.
json::Value filter_to_json(const Filter& filter);

// Whether `event` meets every condition of `filter`: its id, author and
// kind are among those listed, for each tag letter with values it has a tag
// of that one-letter name whose first value is listed, and its created_at
// lies within since and until (both included). The limit is no condition
// on one event.
bool filter_matches(const Filter& filter, const Event& event);

}  // namespace fenwold::platform::nostr
