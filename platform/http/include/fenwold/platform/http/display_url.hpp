#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fenwold::platform::http {

// `url` with any user name and password of its authority removed, for
// views and messages: "http://user:secret@host:1/x" gives "http://host:1/x".
// The text need not be a valid URL, so that a refused one can be shown
// too; text without a scheme comes back unchanged.
std::string display_url(std::string_view url);

// display_url of each of `urls`, in order.
std::vector<std::string> display_urls(std::span<const std::string> urls);

}  // namespace fenwold::platform::http
