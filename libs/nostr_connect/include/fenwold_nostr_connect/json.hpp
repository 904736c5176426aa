#pragma once

#include <expected>

#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold_nostr_connect/permission.hpp"

namespace fenwold_nostr_connect::permission {

// Reads a JSON string holding a comma-separated permission list. Another
// type is the JSON reader's type error; a list that does not parse fails
// with the connect error's message, at the value.
std::expected<FenwoldNostrConnectPermissions, fenwold::platform::json::DecodeError>
read_permissions_json(const fenwold::platform::json::Value& value);

// The field codec of a permission list held as one JSON string (read only).
struct PermissionListCodec {
  static std::expected<FenwoldNostrConnectPermissions, fenwold::platform::json::DecodeError>
  read(const fenwold::platform::json::Value& value) {
    return read_permissions_json(value);
  }
};

}  // namespace fenwold_nostr_connect::permission
