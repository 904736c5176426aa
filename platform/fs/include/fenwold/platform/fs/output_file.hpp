#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

// Writes `contents` to a path the user named for output. A regular file
// there (links followed) is replaced whole as rewrite_file_atomic does,
// keeping its permission bits, and a missing one is created that way. A
// device, FIFO or socket there is opened for writing, without creating or
// truncating anything, and given the whole text, so "/dev/stdout", a pipe
// or a terminal receives it and stays what it is; a FIFO waits for its
// reader. A folder fails with "Is a directory" (step Open) and is left as
// it was.
std::expected<void, FsError> write_output_file(const std::filesystem::path& path,
                                               std::string_view contents);

}  // namespace fenwold::platform::fs
