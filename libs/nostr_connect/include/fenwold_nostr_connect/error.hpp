#pragma once

#include <cstddef>
#include <string>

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
  explicit FenwoldNostrConnectError(Kind kind, std::string first = {},
                                    std::string second = {}, std::size_t count = 0)
      : kind_(kind), first_(std::move(first)), second_(std::move(second)), count_(count) {}

  static FenwoldNostrConnectError invalid_method(std::string method) {
    return FenwoldNostrConnectError(Kind::InvalidMethod, std::move(method));
  }
  static FenwoldNostrConnectError invalid_permission(std::string permission) {
    return FenwoldNostrConnectError(Kind::InvalidPermission, std::move(permission));
  }

  Kind kind() const { return kind_; }

  // E.g. "invalid NIP-46 method `{method}`", "invalid NIP-46 permission
  // `{permission}`", "invalid parameter count for method `{method}`:
  // expected {expected}, got {count}".
  std::string message() const;

  friend bool operator==(const FenwoldNostrConnectError&,
                         const FenwoldNostrConnectError&) = default;

 private:
  Kind kind_;
  std::string first_;
  std::string second_;
  std::size_t count_;
};

}  // namespace fenwold_nostr_connect::error
