#pragma once

#include <string>
#include <string_view>

namespace fenwold::platform::http {

// `url` with any user name and password of its authority removed, for
// views and messages: "http://user:secret@host:1/x" gives "http://host:1/x".
// The text need not be a valid URL, so that a refused one can be shown
// too; text without a scheme comes back unchanged.
std::string display_url(std::string_view url);

}  // namespace fenwold::platform::http
