/*
 * Searches a cache folder and its subfolders for archives whose names begin with the runtime and
 * end with the target and extension, and takes the version from what lies between. The public
 * function builds both name parts and starts the list of enclosing folders; the recursive helper
 * then walks the tree and appends to the caller's vector. The first failure stops the search, and
 * matches appended before it stay in the vector.
 */
#include "commands/runtime/artifact_cache.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include <sys/stat.h>

#include <fmt/format.h>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::commands::runtime {

namespace {

using error::RuntimeError;

// Drops leading dots: ".zip" gives "zip", and an extension that is empty or only dots gives an
// empty string.
std::string format_of(std::string_view extension) {
  if (extension == ".tar.gz") {
    return "tar.gz";
  }
  const auto first = extension.find_first_not_of('.');
  return first == std::string_view::npos ? std::string() : std::string(extension.substr(first));
}

error::RuntimeError io_error(const std::filesystem::path& directory,
                              const std::error_code& error) {
  return error::RuntimeError::wrap(error::RuntimeError::Kind::Io,
                                    fmt::format("{}: {}", directory.string(), error.message()));
}

// A folder as the system knows it, whatever path leads there.
using FolderIdentity = std::pair<dev_t, ino_t>;

// `stat` follows links, so a link and the folder it leads to share one identity. A path that
// cannot be examined has none.
std::optional<FolderIdentity> identity_of(const std::filesystem::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return FolderIdentity{status.st_dev, status.st_ino};
}

// `enclosing` holds the folders being searched above `directory`: a
// symlink back to one of them is not followed again, so a link loop in the
// cache neither repeats a match nor makes the search endless.
std::expected<void, error::RuntimeError> collect_below(
    const std::filesystem::path& directory, std::string_view runtime_name,
    std::string_view extension, const std::string& prefix, const std::string& suffix,
    std::vector<FolderIdentity>& enclosing, std::vector<ResolvedManagedArtifact>& found) {
  std::error_code failed;
  // A failed open or increment sets `failed` and ends the loop, which is why the error is examined
  // after it.
  for (std::filesystem::directory_iterator entry(directory, failed), end;
       !failed && entry != end; entry.increment(failed)) {
    const std::filesystem::path path = entry->path();
    std::error_code type_failed;
    // An entry whose type cannot be read counts as a file and is judged by its name.
    if (std::filesystem::is_directory(path, type_failed)) {
      const auto identity = identity_of(path);
      if (identity && std::ranges::find(enclosing, *identity) != enclosing.end()) {
        continue;
      }
      if (identity) enclosing.push_back(*identity);
      auto nested =
          collect_below(path, runtime_name, extension, prefix, suffix, enclosing, found);
      // Only folders above the current one may block a visit, so a folder reached by two separate
      // paths is searched twice.
      if (identity) enclosing.pop_back();
      if (!nested) {
        return nested;
      }
      continue;
    }
    const std::string name = path.filename().string();
    if (name.empty() || !platform::text::is_valid_utf8(name) || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
      continue;
    }
    // For prefix "a-" and suffix "-x.zip" the name "a-x.zip" passes both tests with 7 characters
    // where 8 are needed. Without this check the subtraction below would wrap round.
    if (name.size() < prefix.size() + suffix.size()) {
      return std::unexpected(error::RuntimeError::message(
          fmt::format("invalid cached artifact name `{}` under {}", name, directory.string())));
    }
    // With the same prefix and suffix, "a-1.2-x.zip" has 11 characters, so 11 - 2 - 6 = 3 are kept
    // as version "1.2".
    found.push_back({.archive_path = path,
                     .archive_format = format_of(extension),
                     .binary_name = std::string(runtime_name),
                     .version = name.substr(prefix.size(),
                                            name.size() - prefix.size() - suffix.size())});
  }
  if (failed) {
    return std::unexpected(io_error(directory, failed));
  }
  return {};
}

}  // namespace

std::expected<void, error::RuntimeError> collect_cached_artifacts(
    const std::filesystem::path& directory, std::string_view runtime_name,
    std::string_view target_id, std::string_view extension,
    std::vector<ResolvedManagedArtifact>& found) {
  const std::string prefix = std::string(runtime_name) + "-";
  // Appended rather than "-" + a temporary, which has g++ 12 warn of an
  // overlapping copy (-Wrestrict) that cannot happen.
  const std::string suffix = std::string("-").append(target_id).append(extension);
  std::vector<FolderIdentity> enclosing;
  // The starting folder is entered first, so that a link back to it is skipped too.
  if (const auto identity = identity_of(directory)) enclosing.push_back(*identity);
  return collect_below(directory, runtime_name, extension, prefix, suffix, enclosing, found);
}

}  // namespace fenwold::commands::runtime
