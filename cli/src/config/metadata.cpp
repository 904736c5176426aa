/*
 * Treats a failed existence check as "present", leaving the cause to the reader.
 */
#include "config/metadata.hpp"

#include "fenwold/platform/fs/status.hpp"

namespace fenwold::config {

bool has_metadata(const std::filesystem::path& path) {
  return platform::fs::path_exists(path).value_or(true);
}

}  // namespace fenwold::config
