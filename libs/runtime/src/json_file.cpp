/*
 * Does the file access beneath JsonFile and translates platform errors into RuntimeJsonError
 * kinds. Loading goes through read_json_text, saving through atomic_write_json, and file_exists
 * decides between the two when a file may have to be created.
 */
#include "fenwold_runtime/json_file.hpp"

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/status.hpp"
#include "fenwold/platform/fs/write.hpp"

namespace fenwold_runtime::json_file {

namespace fs = fenwold::platform::fs;

namespace detail {

std::expected<bool, RuntimeJsonError> file_exists(const std::filesystem::path& path) {
  auto exists = fs::path_exists(path);
  if (!exists) {
    return std::unexpected(RuntimeJsonError::file_open(path, exists.error().message()));
  }
  return *exists;
}

std::expected<std::string, RuntimeJsonError> read_json_text(const std::filesystem::path& path) {
  auto text = fs::read_file(path);
  if (!text) {
    // Tested before the step, so that a missing file is reported as NotFound and not as one of the
    // kinds below.
    if (text.error().is_not_found()) {
      return std::unexpected(RuntimeJsonError::not_found(path));
    }
    if (text.error().step() == fs::FsError::Step::Open) {
      return std::unexpected(RuntimeJsonError::file_open(path, text.error().message()));
    }
    // The file was opened but its content could not be read, which callers see as the same kind as
    // malformed JSON.
    return std::unexpected(RuntimeJsonError::file_parse(path, text.error().message()));
  }
  return std::move(*text);
}

}  // namespace detail

std::expected<void, RuntimeJsonError> atomic_write_json(const std::filesystem::path& path,
                                                        std::string_view bytes,
                                                        std::optional<mode_t> mode) {
  std::filesystem::path folder = path.parent_path();
  // A bare name such as "state.json" has an empty parent path, so the current directory stands in
  // for it.
  if (folder.empty()) {
    folder = ".";
  }
  if (auto created = fs::create_directories(folder, fs::directory_mode); !created) {
    return std::unexpected(RuntimeJsonError::io(created.error().message()));
  }
  // The temporary file holds the new content before anyone can read it, so
  // it is created with the final mode (owner only unless told otherwise).
  auto written = fs::write_file_atomic(path, bytes, mode.value_or(fs::secret_file_mode));
  if (!written) {
    // Only a failure in the rename step becomes Persist; a failure in an earlier step of the write
    // is Io, like a failure to create the folder.
    if (written.error().step() == fs::FsError::Step::Rename) {
      return std::unexpected(RuntimeJsonError::persist(written.error().message()));
    }
    return std::unexpected(RuntimeJsonError::io(written.error().message()));
  }
  return {};
}

}  // namespace fenwold_runtime::json_file
