#pragma once

#include <expected>
#include <filesystem>

#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

// Whether anything is at `path`, symbolic links followed. Only "no such
// file or directory" means false; a link to nothing (Refusal::dangling_link),
// a loop of links, a folder that may not be searched and every other
// failure is an error, step Status.
std::expected<bool, FsError> path_exists(const std::filesystem::path& path);

// Whether something can be seen at `path`, symbolic links followed: for
// reports that only say whether a file is there, where a failure to look
// reads as "not there". Code that acts on the answer uses path_exists.
bool is_present(const std::filesystem::path& path);

}  // namespace fenwold::platform::fs
