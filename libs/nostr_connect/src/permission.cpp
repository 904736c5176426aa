/*
 * Splits permission texts into method and parameter, and lists into such texts. parse_permissions
 * only finds the commas and leaves trimming and checking of each piece to parse_permission, which
 * in turn leaves the method part to FenwoldNostrConnectMethod::parse.
 */
#include "fenwold_nostr_connect/permission.hpp"

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"

namespace fenwold_nostr_connect::permission {

using fenwold::platform::text::trim_white_space;

std::expected<FenwoldNostrConnectPermission, FenwoldNostrConnectError> parse_permission(
    std::string_view text) {
  const auto refuse = [text] {
    return std::unexpected(FenwoldNostrConnectError::invalid_permission(text));
  };
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) {
    return refuse();
  }
  const std::size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos) {
    auto method = FenwoldNostrConnectMethod::parse(trimmed);
    FENWOLD_TRY(method);
    return FenwoldNostrConnectPermission{.method = std::move(*method)};
  }
  // In "sign_event:" the colon is at 10 and the size is 11, so the parameter would be empty.
  // Checking this before the method means ":" alone is a bad permission, while ":30402" is a bad
  // method.
  if (colon + 1 == trimmed.size()) {
    return refuse();
  }
  auto method = FenwoldNostrConnectMethod::parse(trimmed.substr(0, colon));
  FENWOLD_TRY(method);
  return FenwoldNostrConnectPermission{
      .method = std::move(*method),
      .parameter = std::string(trimmed.substr(colon + 1)),
  };
}

std::string permission_text(const FenwoldNostrConnectPermission& permission) {
  if (!permission.parameter) {
    return permission.method.text();
  }
  return permission.method.text() + ":" + *permission.parameter;
}

std::expected<FenwoldNostrConnectPermissions, FenwoldNostrConnectError>
parse_permissions(std::string_view text) {
  std::string_view rest = trim_white_space(text);
  FenwoldNostrConnectPermissions permissions;
  if (rest.empty()) {
    return permissions;
  }
  for (;;) {
    const std::size_t comma = rest.find(',');
    // Without a further comma the length is npos, and substr then takes all that is left.
    auto permission = parse_permission(rest.substr(0, comma));
    FENWOLD_TRY(permission);
    permissions.push_back(std::move(*permission));
    if (comma == std::string_view::npos) {
      return permissions;
    }
    // After a trailing comma the rest is empty, and the next round refuses it as a blank piece.
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace fenwold_nostr_connect::permission
