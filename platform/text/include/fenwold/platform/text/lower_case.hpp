#pragma once

#include <string>
#include <string_view>

namespace fenwold::platform::text {

// `text` (valid UTF-8) lower-cased by Unicode's case mapping, whatever the
// process locale: "İ" becomes "i̇" and a capital sigma that ends a word
// "ς". Invalid sequences pass through unchanged.
std::string to_lower_case(std::string_view text);

}  // namespace fenwold::platform::text
