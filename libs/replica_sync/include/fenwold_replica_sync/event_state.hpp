#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a replica-derived event is identified across publications and how
// its content is fingerprinted.
namespace fenwold_replica_sync::event_state {

using Tags = std::vector<std::vector<std::string>>;

// The second element of the first tag named `name`; none when that tag
// has no second element or no tag has the name.
std::optional<std::string> tag_value(const Tags& tags, std::string_view name);

// "{kind}:{pubkey}:{d}".
std::string event_state_key(std::uint32_t kind, std::string_view pubkey, std::string_view d);

// SHA-256 (lower-case hex) of the content followed by the tags as compact JSON.
std::string event_content_hash(std::string_view content, const Tags& tags);

}  // namespace fenwold_replica_sync::event_state
