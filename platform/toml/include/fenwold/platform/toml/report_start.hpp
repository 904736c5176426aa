#pragma once

#include <cstddef>
#include <string_view>

namespace fenwold::platform::toml {

// Where the last reader report (ReadError::message) in `text` begins: a
// "TOML parse error at line {line}, column {column}" line at its start or
// after ": ". npos when there is none. Lets a writer that keeps a message on
// one line keep the lines of the report it ends with.
std::size_t report_start(std::string_view text);

}  // namespace fenwold::platform::toml
