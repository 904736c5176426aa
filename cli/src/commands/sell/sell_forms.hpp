#pragma once

#include <string>
#include <string_view>

// The words the `sell` forms put on a view's values.
namespace fenwold::commands::sell {

// "Runtime bridge" for "runtime_bridge", any other mode as it is.
std::string publish_mode_label(std::string_view mode);

}  // namespace fenwold::commands::sell
