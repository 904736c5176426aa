#pragma once

#include <filesystem>

namespace fenwold::config {

// False only when nothing is at `path` ("no such file or directory").
// When looking fails otherwise (a link to nothing, a loop of links, a
// folder that may not be searched) the answer is true, so that reading the
// path then reports the cause instead of the file being skipped.
bool has_metadata(const std::filesystem::path& path);

}  // namespace fenwold::config
