#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace fenwold::output {

// A command line a view suggests: `words`, our own text ("fenwold job
// get"), then each of `values` as one shell word (platform::text::
// shell_word), so an id, key or path that came from outside prints as
// today when it is plainly safe and can never run more than the line says.
// Every suggested line that holds a value is built here.
std::string suggested_command(std::string_view words,
                              std::initializer_list<std::string_view> values);

}  // namespace fenwold::output
