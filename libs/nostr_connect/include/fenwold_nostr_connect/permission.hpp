#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold_nostr_connect/error.hpp"
#include "fenwold_nostr_connect/method.hpp"

namespace fenwold_nostr_connect::permission {

using error::FenwoldNostrConnectError;
using method::FenwoldNostrConnectMethod;

// One permission of a signer session: a method, optionally narrowed by a
// parameter this library gives no meaning ("sign_event:30402").
struct FenwoldNostrConnectPermission {
  FenwoldNostrConnectMethod method;
  std::optional<std::string> parameter{};  // never empty; may hold ":"

  friend bool operator==(const FenwoldNostrConnectPermission&,
                         const FenwoldNostrConnectPermission&) = default;
};

// Permissions in the order of the text they were read from, duplicates kept.
using FenwoldNostrConnectPermissions = std::vector<FenwoldNostrConnectPermission>;

// Reads "method" or "method:parameter" after trimming white space from both
// ends. Only the first ":" separates; neither part is trimmed further. A
// blank text or one ending in its first ":" fails with "invalid NIP-46
// permission `{text}`" quoting the untrimmed input; the method part fails
// as FenwoldNostrConnectMethod::parse says.
std::expected<FenwoldNostrConnectPermission, FenwoldNostrConnectError> parse_permission(
    std::string_view text);

// The method's text, then ":" and the parameter when there is one.
std::string permission_text(const FenwoldNostrConnectPermission& permission);

// Reads a comma-separated list; a blank text is the empty list. Every piece,
// empty ones included, is parsed as a permission, and the first failure is
// the result.
std::expected<FenwoldNostrConnectPermissions, FenwoldNostrConnectError>
parse_permissions(std::string_view text);

}  // namespace fenwold_nostr_connect::permission
