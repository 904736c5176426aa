#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "fenwold/platform/fs/fs_error.hpp"
#include "fenwold/platform/fs/output_stream.hpp"

namespace fenwold::platform::fs {

// Writes `contents` to a path the user named for output. A path that names
// one of this process's open descriptors ("/dev/stdout", "/dev/stderr",
// "/dev/fd/N", "/proc/self/fd/N", or a link to one) is written through that
// descriptor, so it goes where the descriptor points, appended where it
// was opened for appending, and nothing is renamed or created; a
// descriptor that is not open fails with "Bad file descriptor" (step
// Open). Otherwise a regular file there (links followed, as
// write_file_atomic follows them) is replaced whole as
// rewrite_file_atomic does, keeping its permission bits, and a missing one
// is created that way. A device, FIFO or socket there is opened for
// writing, without creating or truncating anything, and given the whole
// text, so a pipe or a terminal receives it and stays what it is; a FIFO
// waits for its reader. A folder fails with "Is a directory" (step Open)
// and is left as it was.
std::expected<OutputKind, FsError> write_output_file(const std::filesystem::path& path,
                                                     std::string_view contents);

// The output write_output_file writes into, for contents written piece by
// piece; opening a FIFO waits for its reader.
std::expected<OutputStream, FsError> open_output_file(const std::filesystem::path& path);

}  // namespace fenwold::platform::fs
