/*
 * Gives a UrlErrorKind its fixed English text by using the enumerator's value as a table index, so
 * a new kind needs its entry at the matching position.
 */
#include "fenwold/platform/url/url_error.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace fenwold::platform::url {
namespace {

// Indexed by UrlErrorKind.
constexpr std::array<std::string_view, 8> error_messages{
    "relative URL without a base",
    "invalid URL syntax",
    "empty host",
    "invalid port number",
    "invalid domain character",
    "invalid IPv6 address",
    "international domain names are not supported",
    "IPv4 addresses in shorthand or non-decimal form are not supported",
};

}  // namespace

std::string UrlError::message() const {
  // operator[] checks no range, so kind_ must stay below 8.
  return std::string(error_messages[static_cast<std::size_t>(kind_)]);
}

}  // namespace fenwold::platform::url
