#pragma once

#include <expected>
#include <vector>

#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold_nostr/error.hpp"

namespace fenwold_nostr::tags {

// The event's effective tags. Without a tag named "encrypted", a copy of its
// tags. With one, the first "p" tag whose value is a public key must name
// `keys`; the content, NIP-04 encrypted by the author for that key, must
// be a JSON array of arrays of strings, which are the tags (the plain tags
// are not merged in).
std::expected<std::vector<fenwold::platform::nostr::Tag>,
              error::FenwoldNostrTagsResolveError>
fenwold_nostr_tags_resolve(const fenwold::platform::nostr::Event& event,
                           const fenwold::platform::nostr::Keys& keys);

}  // namespace fenwold_nostr::tags
