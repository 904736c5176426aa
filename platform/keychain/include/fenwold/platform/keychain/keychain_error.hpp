#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fenwold::platform::keychain {

// A failure of the credential store, with the store's own message.
class KeychainError {
 public:
  enum class Kind {
    NoEntry,          // no item matches the service and account
    NoStorageAccess,  // the store cannot be reached or refuses access
    PlatformFailure,  // any other failure of the store
    BadEncoding,      // the stored password is not UTF-8
    TooLong,          // an attribute is longer than the store allows
    Invalid,          // an attribute the store cannot take
    Ambiguous,        // several items match
  };

  // "No matching entry found in secure storage"
  static KeychainError no_entry();
  // "Couldn't access platform secure storage: {detail}"
  static KeychainError no_storage_access(std::string_view detail);
  // "Platform secure storage failure: {detail}"
  static KeychainError platform_failure(std::string_view detail);
  // "Data is not UTF-8 encoded"
  static KeychainError bad_encoding();
  // "Attribute '{name}' is longer than platform limit of {limit} chars"
  static KeychainError too_long(std::string_view name, std::size_t limit);
  // "Attribute {attribute} is invalid: {reason}"
  static KeychainError invalid(std::string_view attribute,
                               std::string_view reason);
  // "Entry is matched by {count} credentials: {items, joined by ", "}"
  static KeychainError ambiguous(std::vector<std::string> items);

  Kind kind() const { return kind_; }
  std::string message() const;

 private:
  KeychainError(Kind kind, std::string first, std::string second = {},
                std::size_t limit = 0, std::vector<std::string> items = {})
      : kind_(kind),
        first_(std::move(first)),
        second_(std::move(second)),
        limit_(limit),
        items_(std::move(items)) {}

  Kind kind_;
  std::string first_;               // detail, attribute or attribute name
  std::string second_;              // reason of Invalid
  std::size_t limit_;               // TooLong
  std::vector<std::string> items_;  // Ambiguous
};

}  // namespace fenwold::platform::keychain
