#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "error/runtime_error.hpp"

namespace fenwold::commands::runtime {

// One runtime archive found in the local artifact cache.
struct ResolvedManagedArtifact {
  std::filesystem::path archive_path;
  std::string archive_format;  // the extension without its leading dots
  std::string binary_name;
  std::string version;  // between the runtime prefix and the target suffix; may be empty

  friend bool operator==(const ResolvedManagedArtifact&, const ResolvedManagedArtifact&) = default;
};

// Appends to `found` every file below `directory` (folders searched,
// symlinks to folders followed, except one back to a folder being searched)
// named "{runtime}-{version}-{target}{extension}".
// Names that are not UTF-8 or do not fit are skipped. Failures: the I/O
// error of a folder that cannot be read; the message "invalid cached
// artifact name `{name}` under {folder}" for a name whose prefix and suffix
// overlap.
std::expected<void, error::RuntimeError> collect_cached_artifacts(
    const std::filesystem::path& directory, std::string_view runtime_name,
    std::string_view target_id, std::string_view extension,
    std::vector<ResolvedManagedArtifact>& found);

}  // namespace fenwold::commands::runtime
