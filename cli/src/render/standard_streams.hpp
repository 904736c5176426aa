#pragma once

#include <expected>
#include <string_view>
#include <system_error>

#include "domain/runtime_error.hpp"

namespace fenwold::render {

// Writes all of `text` to the descriptor, retrying short and interrupted
// writes; the error is the system's.
std::expected<void, std::error_code> write_all(int fd, std::string_view text);

// Writes the error's display text and a newline to standard error in one
// piece. A failed write is ignored: there is nowhere left to report it.
void write_error_line(const domain::RuntimeError& error);

}  // namespace fenwold::render
