#pragma once

#include <expected>
#include <span>
#include <string_view>
#include <system_error>

#include "error/runtime_error.hpp"

namespace fenwold::output {

// Writes all of `text` to the descriptor, retrying short and interrupted
// writes; the error is the system's.
std::expected<void, std::error_code> write_all(int fd, std::string_view text);

// Writes all of the pieces, in order, with gathered writes, retrying short
// and interrupted ones.
std::expected<void, std::error_code> write_all_pieces(int fd,
                                                      std::span<const std::string_view> pieces);

// Puts /dev/null, opened read-only, on each of descriptors 0, 1 and 2
// that is closed, so no file the process opens later (a log file) takes
// its place and receives the output; writes to such a stream still fail
// with EBADF, as they would have on the closed descriptor. Call first.
void reserve_standard_streams();

// Writes the error's display text and a newline to standard error in one
// piece. A failed write is ignored: there is nowhere left to report it.
void write_error_line(const error::RuntimeError& error);

}  // namespace fenwold::output
