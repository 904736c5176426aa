#pragma once

#include <string>
#include <string_view>

namespace fenwold::config {

// A configuration word as compared: trimmed of Unicode white space, then
// ASCII lower-cased.
std::string config_word(std::string_view text);

// True when `text` holds a C0 control character or DEL.
bool has_control_character(std::string_view text);

}  // namespace fenwold::config
