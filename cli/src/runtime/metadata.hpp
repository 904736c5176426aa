#pragma once

#include <filesystem>

namespace fenwold::runtime {

// True when the file system reports metadata for `path`, whatever it is.
bool has_metadata(const std::filesystem::path& path);

}  // namespace fenwold::runtime
