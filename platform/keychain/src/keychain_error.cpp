/*
 * Builds the credential store's errors and words them. Each factory fills only the fields its kind
 * uses, and message() switches on the kind and reads those same fields, so a new kind needs a
 * factory and a case that agree. The text is put together on each call to message().
 */
#include "fenwold/platform/keychain/keychain_error.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace fenwold::platform::keychain {

KeychainError KeychainError::no_entry() { return KeychainError(Kind::NoEntry, {}); }

KeychainError KeychainError::no_storage_access(std::string_view detail) {
  // The error owns a copy of the detail, so the caller's view need not outlive it.
  return KeychainError(Kind::NoStorageAccess, std::string(detail));
}

KeychainError KeychainError::platform_failure(std::string_view detail) {
  return KeychainError(Kind::PlatformFailure, std::string(detail));
}

KeychainError KeychainError::bad_encoding() {
  return KeychainError(Kind::BadEncoding, {});
}

KeychainError KeychainError::too_long(std::string_view name,
                                      std::size_t limit) {
  // The empty third argument stands for the reason, so that the limit lands in its own parameter.
  return KeychainError(Kind::TooLong, std::string(name), {}, limit);
}

KeychainError KeychainError::invalid(std::string_view attribute,
                                     std::string_view reason) {
  return KeychainError(Kind::Invalid, std::string(attribute),
                       std::string(reason));
}

KeychainError KeychainError::ambiguous(std::vector<std::string> items) {
  return KeychainError(Kind::Ambiguous, {}, {}, 0, std::move(items));
}

std::string KeychainError::message() const {
  switch (kind_) {
    case Kind::NoEntry:
      return "No matching entry found in secure storage";
    case Kind::NoStorageAccess:
      return fmt::format("Couldn't access platform secure storage: {}", first_);
    case Kind::PlatformFailure:
      return fmt::format("Platform secure storage failure: {}", first_);
    case Kind::BadEncoding:
      return "Data is not UTF-8 encoded";
    case Kind::TooLong:
      return fmt::format("Attribute '{}' is longer than platform limit of {} chars",
                         first_, limit_);
    case Kind::Invalid:
      return fmt::format("Attribute {} is invalid: {}", first_, second_);
    case Kind::Ambiguous:
      // The count is the size of the list, so it cannot disagree with the items named after it.
      return fmt::format("Entry is matched by {} credentials: {}", items_.size(),
                         fmt::join(items_, ", "));
  }
  // Reached only if kind_ holds none of the enumerators, as every case above returns.
  return {};
}

}  // namespace fenwold::platform::keychain
