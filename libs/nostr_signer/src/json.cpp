/*
 * Decodes a JSON string into a relay URL in two steps, the string first and then the URL, so
 * either failure stops the read of the record around it.
 */
#include "fenwold/platform/result/try.hpp"
#include "fenwold_nostr_signer/json.hpp"

#include <string>

namespace fenwold::platform::json {

std::expected<fenwold::platform::nostr::RelayUrl, DecodeError>
Codec<fenwold::platform::nostr::RelayUrl>::read(const Value& value) {
  auto text = decode<std::string>(value);
  FENWOLD_TRY(text);
  auto url = fenwold::platform::nostr::RelayUrl::parse(*text);
  if (!url) {
    return std::unexpected(DecodeError(url.error().message(), value.position()));
  }
  return std::move(*url);
}

}  // namespace fenwold::platform::json
