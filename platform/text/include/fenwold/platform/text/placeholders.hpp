#pragma once

#include <span>
#include <string>
#include <string_view>

namespace fenwold::platform::text {

// `pattern` with each "{}" replaced by the next of `fields`, in order, for
// messages whose values are only known at run time. A "{}" past the last
// field is left empty; braces inside a field are kept as they are.
std::string fill_placeholders(std::string_view pattern, std::span<const std::string> fields);

}  // namespace fenwold::platform::text
