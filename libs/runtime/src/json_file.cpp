#include "fenwold_runtime/json_file.hpp"

#include <sys/stat.h>

#include <system_error>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"

namespace fenwold_runtime::json_file {

namespace fs = fenwold::platform::fs;

namespace detail {

bool has_metadata(const std::filesystem::path& path) {
  struct stat metadata {};
  return ::stat(path.c_str(), &metadata) == 0;
}

std::expected<std::string, RuntimeJsonError> read_json_text(const std::filesystem::path& path) {
  if (!has_metadata(path)) {
    return std::unexpected(RuntimeJsonError::not_found(path));
  }
  auto text = fs::read_file(path);
  if (!text) {
    if (text.error().step() == fs::FsError::Step::Open) {
      return std::unexpected(RuntimeJsonError::file_open(path, text.error().message()));
    }
    return std::unexpected(RuntimeJsonError::file_parse(path, text.error().message()));
  }
  return std::move(*text);
}

}  // namespace detail

std::expected<void, RuntimeJsonError> atomic_write_json(const std::filesystem::path& path,
                                                        std::string_view bytes,
                                                        std::optional<mode_t> mode) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  // The temporary file holds the new content before anyone can read it, so
  // it is created with the final mode (owner only unless told otherwise).
  auto written = fs::write_file_atomic(path, bytes, mode.value_or(fs::secret_file_mode));
  if (!written) {
    if (written.error().step() == fs::FsError::Step::Rename) {
      return std::unexpected(RuntimeJsonError::persist(written.error().message()));
    }
    return std::unexpected(RuntimeJsonError::io(written.error().message()));
  }
  return {};
}

}  // namespace fenwold_runtime::json_file
