#include <sys/stat.h>

#include <fmt/format.h>

#include <system_error>

#include "commands/local/local_work.hpp"

namespace fenwold::commands::local {

namespace {

// The file's identity, when it can be examined (links followed).
std::optional<std::pair<dev_t, ino_t>> identity_of(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return std::pair{status.st_dev, status.st_ino};
}

// The path with its folder resolved through links and "..", the name kept.
std::filesystem::path resolved(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return std::filesystem::weakly_canonical(absolute.parent_path(), ignored) /
         absolute.filename();
}

// The path as its text reads, "." and ".." folded away and without a
// trailing separator: "<replica>/" and "<replica>/." name the replica.
std::filesystem::path plainly(const std::filesystem::path& path) {
  const std::filesystem::path normal = path.lexically_normal();
  return normal.has_filename() || !normal.has_relative_path() ? normal : normal.parent_path();
}

bool same_file(const std::filesystem::path& replica_path,
               const std::filesystem::path& output_path) {
  const std::filesystem::path replica = plainly(replica_path);
  const std::filesystem::path output = plainly(output_path);
  if (replica == output) {
    return true;
  }
  const auto output_identity = identity_of(output);
  if (output_identity) {
    return output_identity == identity_of(replica);
  }
  return resolved(output) == resolved(replica);
}

}  // namespace

std::expected<void, error::RuntimeError> ensure_safe_output_path(
    const std::filesystem::path& replica_db_path, const std::filesystem::path& output) {
  if (same_file(replica_db_path, output)) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("output path {} would overwrite the local replica database", output.string())));
  }
  return {};
}

}  // namespace fenwold::commands::local
