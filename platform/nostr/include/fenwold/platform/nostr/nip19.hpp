#pragma once

#include <string_view>

namespace fenwold::platform::nostr {

// Human-readable parts of the NIP-19 key texts.
inline constexpr std::string_view npub_prefix = "npub";
inline constexpr std::string_view nsec_prefix = "nsec";

// The NIP-21 URI scheme, lower case, before a NIP-19 text.
inline constexpr std::string_view nostr_uri_scheme = "nostr:";

}  // namespace fenwold::platform::nostr
