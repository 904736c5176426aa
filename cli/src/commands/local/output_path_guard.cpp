#include <sys/stat.h>

#include <fmt/format.h>

#include <system_error>

#include "commands/local/local_work.hpp"

namespace fenwold::runtime::local {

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

bool same_file(const std::filesystem::path& replica, const std::filesystem::path& output) {
  if (replica.lexically_normal() == output.lexically_normal()) {
    return true;
  }
  const auto output_identity = identity_of(output);
  if (output_identity) {
    return output_identity == identity_of(replica);
  }
  return resolved(output) == resolved(replica);
}

}  // namespace

std::expected<void, domain::RuntimeError> ensure_safe_output_path(
    const std::filesystem::path& replica_db_path, const std::filesystem::path& output) {
  if (same_file(replica_db_path, output)) {
    return std::unexpected(domain::RuntimeError::message(fmt::format(
        "output path {} would overwrite the local replica database", output.string())));
  }
  return {};
}

}  // namespace fenwold::runtime::local
