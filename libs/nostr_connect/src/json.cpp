/*
 * Turns a JSON string into a permission list by decoding the text first and then handing it to
 * parse_permissions.
 */
#include "fenwold_nostr_connect/json.hpp"

#include <string>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold_nostr_connect::permission {

namespace json = fenwold::platform::json;

std::expected<FenwoldNostrConnectPermissions, json::DecodeError> read_permissions_json(
    const json::Value& value) {
  auto text = json::decode<std::string>(value);
  FENWOLD_TRY(text);
  auto permissions = parse_permissions(*text);
  if (!permissions) {
    // The connect error becomes a decode error here, keeping its message and gaining the position
    // of the whole string.
    return std::unexpected(json::DecodeError(permissions.error().message(), value.position()));
  }
  return std::move(*permissions);
}

}  // namespace fenwold_nostr_connect::permission
