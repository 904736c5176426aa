#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fenwold::platform::http {

// "Basic {base64 of user:password}" for the user name and password that
// `url`'s authority carries, percent-decoded; none when it carries neither.
std::optional<std::string> basic_authorization(std::string_view url);

}  // namespace fenwold::platform::http
