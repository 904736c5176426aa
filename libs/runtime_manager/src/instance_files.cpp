/*
 * Creates, fills and removes the files and folders of one managed runtime instance. Platform and
 * system errors are turned into FenwoldRuntimeManagerError with the path and the cause, and a
 * sequence stops at its first failure without undoing earlier steps. Writers create the folders
 * they need first, while removal treats an absent path as done, so an interrupted removal can be
 * repeated.
 */
#include "fenwold_runtime_manager/instance_files.hpp"

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "fenwold/platform/fs/write.hpp"
#include "fenwold_runtime_manager/instance_record_toml.hpp"
#include "install_siblings.hpp"

namespace fenwold_runtime_manager::lifecycle {

namespace {

namespace fs = fenwold::platform::fs;
using Kind = FenwoldRuntimeManagerError::Kind;

constexpr mode_t directory_mode = 0777;

FenwoldRuntimeManagerError failure(Kind kind, const std::filesystem::path& path,
                                   std::string cause) {
  return FenwoldRuntimeManagerError(kind, {path.string(), std::move(cause)});
}

// Reads errno, so it has to be called before another system call can overwrite the value.
std::string errno_text() { return std::error_code(errno, std::system_category()).message(); }

std::expected<void, FenwoldRuntimeManagerError> create_directory(
    const std::filesystem::path& path, mode_t mode) {
  if (auto created = fs::create_directories(path, mode); !created) {
    return std::unexpected(failure(Kind::DirectoryCreate, path, created.error().message()));
  }
  return {};
}

}  // namespace

std::expected<void, FenwoldRuntimeManagerError> ensure_instance_layout(
    const ManagedRuntimeInstancePaths& paths) {
  // Holds pointers to avoid copying the paths; they stay valid because paths outlives the array.
  // The secrets folder is the one with a mode of its own.
  const std::array<std::pair<const std::filesystem::path*, mode_t>, 5> folders{{
      {&paths.install_dir, directory_mode},
      {&paths.state_dir, directory_mode},
      {&paths.logs_dir, directory_mode},
      {&paths.run_dir, directory_mode},
      {&paths.secrets_dir, fs::secret_directory_mode},
  }};
  for (const auto& [folder, mode] : folders) {
    if (auto created = create_directory(*folder, mode); !created) {
      return created;
    }
  }
  return {};
}

std::expected<void, FenwoldRuntimeManagerError> ensure_parent_dir(
    const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  // A bare file name such as "a.toml" has no parent part and refers to the current folder, so
  // there is nothing to create.
  if (parent.empty()) {
    return {};
  }
  return create_directory(parent, directory_mode);
}

std::expected<void, FenwoldRuntimeManagerError> apply_mode(const std::filesystem::path& path,
                                                           mode_t mode) {
  struct stat status {};
  // The stat result is not used further. The call lets a missing or unreachable file be reported
  // as ManagedFileRead, while PermissionsSet is kept for a failing chmod.
  if (::stat(path.c_str(), &status) != 0) {
    return std::unexpected(failure(Kind::ManagedFileRead, path, errno_text()));
  }
  if (::chmod(path.c_str(), mode) != 0) {
    return std::unexpected(failure(Kind::PermissionsSet, path, errno_text()));
  }
  return {};
}

std::expected<void, FenwoldRuntimeManagerError> set_executable_mode(
    const std::filesystem::path& path) {
  return apply_mode(path, executable_mode);
}

std::expected<void, FenwoldRuntimeManagerError> write_secret_file(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents) {
  if (auto parent = ensure_parent_dir(path); !parent) {
    return parent;
  }
  // The fs:: qualifier matters: this function has the same name, and the platform one does the
  // writing.
  if (auto written = fs::write_secret_file(path, contents); !written) {
    return std::unexpected(failure(Kind::ManagedFileWrite, path, written.error().message()));
  }
  return {};
}

std::expected<std::string, FenwoldRuntimeManagerError> instance_metadata_text(
    const ManagedRuntimeInstanceRecord& record) {
  auto text = model::record_to_toml(record);
  if (!text) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::MetadataSerialize, {text.error().message()}));
  }
  return std::move(*text);
}

std::expected<void, FenwoldRuntimeManagerError> write_instance_metadata(
    const ManagedRuntimeInstancePaths& paths, const ManagedRuntimeInstanceRecord& record) {
  // The text is made before the disk is touched, so a record that cannot be serialized leaves no
  // folders behind.
  auto text = instance_metadata_text(record);
  if (!text) {
    return std::unexpected(std::move(text.error()));
  }
  if (auto layout = ensure_instance_layout(paths); !layout) {
    return layout;
  }
  if (auto written = fs::write_file_atomic(paths.metadata_path, *text); !written) {
    return std::unexpected(
        failure(Kind::MetadataWrite, paths.metadata_path, written.error().message()));
  }
  return {};
}

std::expected<void, FenwoldRuntimeManagerError> remove_path_if_exists(
    const std::filesystem::path& path) {
  std::error_code status_error;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // present and is removed. remove_all likewise deletes a link and not what it points to.
  const auto status = std::filesystem::symlink_status(path, status_error);
  // Has to come before the error check, because symlink_status sets the error code for a missing
  // path as well.
  if (status.type() == std::filesystem::file_type::not_found) {
    return {};
  }
  if (status_error) {
    return std::unexpected(failure(Kind::ManagedFileRead, path, status_error.message()));
  }
  std::error_code remove_error;
  std::filesystem::remove_all(path, remove_error);
  if (remove_error) {
    return std::unexpected(failure(Kind::ManagedPathRemove, path, remove_error.message()));
  }
  return {};
}

std::expected<void, FenwoldRuntimeManagerError> remove_instance_artifacts(
    const ManagedRuntimeInstancePaths& paths) {
  // Folders already removed stay removed when a later one fails. Running it again passes over them
  // and goes on with the rest.
  for (const auto* folder : {&paths.install_dir, &paths.state_dir, &paths.logs_dir,
                             &paths.run_dir, &paths.secrets_dir}) {
    if (auto removed = remove_path_if_exists(*folder); !removed) {
      return removed;
    }
  }
  // Leftover staging and replaced folders lie beside install_dir, not in it, so removing the five
  // folders does not reach them.
  return remove_stale_install_siblings(paths.install_dir);
}

}  // namespace fenwold_runtime_manager::lifecycle
