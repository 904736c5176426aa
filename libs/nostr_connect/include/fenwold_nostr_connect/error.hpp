#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "fenwold/platform/text/control_escape.hpp"

namespace fenwold_nostr_connect::error {

// The error of the NIP-46 vocabulary. Only the method and permission kinds
// are raised here; the others name faults of connection URIs, requests and
// responses.
class FenwoldNostrConnectError {
 public:
  enum class Kind {
    InvalidMethod,             // method
    InvalidPermission,         // permission
    InvalidPublicKey,          // key, cause
    InvalidRelayUrl,           // url, cause
    InvalidUrl,                // url, cause
    InvalidUriScheme,          // scheme
    InvalidUri,                //
    MissingPublicKey,          //
    MissingRelay,              //
    MissingSecret,             //
    MissingResponseResult,     //
    InvalidParameterCount,     // method, expected; got is the count
    InvalidRequestPayload,     // method, cause
    InvalidResponsePayload,    // method, cause
    Json,                      // cause
  };

  // `first` and `second` are the texts the kind carries, in the order the
  // comments above name them; `count` only matters to InvalidParameterCount.
  // They are what a signer or a URI said, so each is made one inert line
  // here, before any view or message holds it.
  explicit FenwoldNostrConnectError(Kind kind, std::string_view first = {},
                                    std::string_view second = {}, std::size_t count = 0)
      : kind_(kind),
        first_(inert(first)),
        second_(inert(second)),
        count_(count) {}

  static FenwoldNostrConnectError invalid_method(std::string_view method) {
    return FenwoldNostrConnectError(Kind::InvalidMethod, method);
  }
  static FenwoldNostrConnectError invalid_permission(std::string_view permission) {
    return FenwoldNostrConnectError(Kind::InvalidPermission, permission);
  }

  Kind kind() const { return kind_; }

  // E.g. "invalid NIP-46 method `{method}`", "invalid NIP-46 permission
  // `{permission}`", "invalid parameter count for method `{method}`:
  // expected {expected}, got {count}".
  std::string message() const;

  friend bool operator==(const FenwoldNostrConnectError&,
                         const FenwoldNostrConnectError&) = default;

 private:
  static std::string inert(std::string_view said) {
    return fenwold::platform::text::escape_control_characters(
        said, fenwold::platform::text::LineFeeds::Escape);
  }

  Kind kind_;
  std::string first_;
  std::string second_;
  std::size_t count_;
};

}  // namespace fenwold_nostr_connect::error
