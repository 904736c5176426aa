#include "fenwold_runtime_manager/archive_install.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"
#include "install_siblings.hpp"

namespace fenwold_runtime_manager::lifecycle {

namespace {

using Kind = FenwoldRuntimeManagerError::Kind;

constexpr std::string_view supported_format = "tar.gz";
constexpr std::size_t read_block_size = 64 * 1024;

std::string errno_text() { return std::error_code(errno, std::system_category()).message(); }

FenwoldRuntimeManagerError unpack_failure(const std::filesystem::path& archive, std::string cause) {
  return FenwoldRuntimeManagerError(Kind::ArchiveUnpack, {archive.string(), std::move(cause)});
}

struct ReaderFree {
  void operator()(struct archive* reader) const { archive_read_free(reader); }
};
struct WriterFree {
  void operator()(struct archive* writer) const { archive_write_free(writer); }
};

std::string archive_message(struct archive* handle) {
  const char* text = archive_error_string(handle);
  return text != nullptr ? text : "unknown archive error";
}

// Whether `relative` names a place below its folder: not absolute, no ".."
// component.
bool stays_below(const std::filesystem::path& relative) {
  if (relative.is_absolute()) {
    return false;
  }
  for (const auto& part : relative.lexically_normal()) {
    if (part == "..") {
      return false;
    }
  }
  return true;
}

// Why `entry` may not be unpacked, or empty when it may.
std::string refusal_of(struct archive_entry* entry, const std::filesystem::path& name) {
  if (!stays_below(name)) {
    return fmt::format("entry `{}` leads outside the destination", name.string());
  }
  if (archive_entry_hardlink(entry) != nullptr) {
    return fmt::format("entry `{}` is a hard link", name.string());
  }
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
      return {};
    case AE_IFLNK: {
      const char* target = archive_entry_symlink(entry);
      if (target == nullptr || !stays_below(name.parent_path() / target)) {
        return fmt::format("symlink `{}` leads outside the destination", name.string());
      }
      return {};
    }
    default:
      return fmt::format("entry `{}` is neither a file, a folder nor a symlink", name.string());
  }
}

std::expected<void, std::string> copy_entry_data(struct archive* reader, struct archive* writer) {
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int read = archive_read_data_block(reader, &block, &size, &offset);
    if (read == ARCHIVE_EOF) {
      return {};
    }
    if (read < ARCHIVE_WARN) {
      return std::unexpected(archive_message(reader));
    }
    // A failed write to disk, a full one included, comes back as a warning.
    if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_OK) {
      return std::unexpected(archive_message(writer));
    }
  }
}

// Entries run in the archive's order, each written by its own name below
// the working folder; the first refusal or error ends it.
std::expected<void, std::string> unpack_entries(struct archive* reader, struct archive* writer) {
  for (;;) {
    struct archive_entry* entry = nullptr;
    const int next = archive_read_next_header(reader, &entry);
    if (next == ARCHIVE_EOF) {
      return {};
    }
    if (next < ARCHIVE_WARN) {
      return std::unexpected(archive_message(reader));
    }
    const std::filesystem::path name(archive_entry_pathname(entry));
    if (std::string refusal = refusal_of(entry, name); !refusal.empty()) {
      return std::unexpected(refusal);
    }
    if (archive_write_header(writer, entry) < ARCHIVE_OK) {
      return std::unexpected(archive_message(writer));
    }
    if (archive_entry_size(entry) > 0) {
      if (auto copied = copy_entry_data(reader, writer); !copied) {
        return copied;
      }
    }
    if (archive_write_finish_entry(writer) < ARCHIVE_OK) {
      return std::unexpected(archive_message(writer));
    }
  }
}

// Each entry's own target was checked by its name alone, but a link may
// lead through another link (`a -> .`, `b -> a/..`), or a later entry may
// turn a folder a link goes through into a link: so every symlink of the
// unpacked tree is resolved once more, and one that leads out (or nowhere,
// in a loop) fails the unpack.
std::expected<void, std::string> symlinks_stay_inside(const std::filesystem::path& destination) {
  std::error_code failed;
  const std::filesystem::path root = std::filesystem::canonical(destination, failed);
  if (failed) {
    return std::unexpected(failed.message());
  }
  for (std::filesystem::recursive_directory_iterator entry(destination, failed), end;
       !failed && entry != end; entry.increment(failed)) {
    std::error_code unreadable;
    if (!entry->is_symlink(unreadable) || unreadable) {
      continue;
    }
    std::error_code unresolved;
    const std::filesystem::path target =
        std::filesystem::weakly_canonical(entry->path(), unresolved);
    if (unresolved || (target != root && !paths::lies_below(target, root))) {
      return std::unexpected(
          fmt::format("symlink `{}` leads outside the destination",
                      entry->path().lexically_relative(destination).string()));
    }
  }
  if (failed) {
    return std::unexpected(failed.message());
  }
  return {};
}

// Puts `staged` in the place of `target` in one step, so that a kill
// leaves the one or the other whole there, then removes the replaced
// installation, which the exchange left at `staged`.
std::expected<void, FenwoldRuntimeManagerError> swap_in(const std::filesystem::path& staged,
                                                        const std::filesystem::path& target,
                                                        const std::filesystem::path& archive) {
  if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    return std::unexpected(unpack_failure(archive, errno_text()));
  }
  return remove_path_if_exists(staged);
}

// While it lives the process works in a folder, given back on release:
// entries written by their names inside the archive have only those
// components checked for symlinks, not the folders above (a linked HOME).
class WorkingFolder {
 public:
  static std::expected<WorkingFolder, std::string> enter(const std::filesystem::path& folder) {
    WorkingFolder entered(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (entered.previous_ < 0 || ::chdir(folder.c_str()) != 0) {
      return std::unexpected(errno_text());
    }
    return entered;
  }
  WorkingFolder(WorkingFolder&& other) noexcept : previous_(std::exchange(other.previous_, -1)) {}
  WorkingFolder& operator=(WorkingFolder&&) = delete;
  ~WorkingFolder() {
    if (previous_ >= 0) {
      (void)::fchdir(previous_);
      ::close(previous_);
    }
  }

 private:
  explicit WorkingFolder(int previous) : previous_(previous) {}

  int previous_;  // The folder worked in before, open as a path
};

// Writes every entry of `reader` below `destination`, working inside it.
std::expected<void, std::string> unpack_into(struct archive* reader,
                                             const std::filesystem::path& destination) {
  auto inside = WorkingFolder::enter(destination);
  if (!inside) {
    return std::unexpected(inside.error());
  }
  // Made after entering, so it is closed, and makes its last changes to the
  // folders it wrote, before the working folder is given back.
  const std::unique_ptr<struct archive, WriterFree> writer(archive_write_disk_new());
  // Names are checked above; these keep libarchive itself from writing
  // through a symlink, above the destination or at an absolute path too.
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                   ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                   ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS);
  if (auto unpacked = unpack_entries(reader, writer.get()); !unpacked) {
    return unpacked;
  }
  if (archive_write_close(writer.get()) != ARCHIVE_OK) {
    return std::unexpected(archive_message(writer.get()));
  }
  return {};
}

bool is_plain_file(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() ==
         std::filesystem::file_type::regular;
}

}  // namespace

std::expected<void, FenwoldRuntimeManagerError> unpack_tar_gz_archive(
    const std::filesystem::path& archive, const std::filesystem::path& destination) {
  const int probe = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  if (probe < 0) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::ManagedFileRead, {archive.string(), errno_text()}));
  }
  ::close(probe);
  const std::unique_ptr<struct archive, ReaderFree> reader(archive_read_new());
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), archive.c_str(), read_block_size) != ARCHIVE_OK) {
    return std::unexpected(unpack_failure(archive, archive_message(reader.get())));
  }
  if (auto unpacked = unpack_into(reader.get(), destination); !unpacked) {
    return std::unexpected(unpack_failure(archive, unpacked.error()));
  }
  if (auto inside = symlinks_stay_inside(destination); !inside) {
    return std::unexpected(unpack_failure(archive, inside.error()));
  }
  return {};
}

std::optional<std::filesystem::path> find_binary_with_name(const std::filesystem::path& directory,
                                                           std::string_view name) {
  std::error_code failed;
  std::filesystem::directory_iterator entries(directory, failed);
  if (failed) {
    return std::nullopt;
  }
  for (const auto& entry : entries) {
    std::error_code unreadable;
    const auto type = entry.symlink_status(unreadable).type();
    if (unreadable) {
      continue;
    }
    if (type == std::filesystem::file_type::directory) {
      if (auto found = find_binary_with_name(entry.path(), name)) {
        return found;
      }
    } else if (type == std::filesystem::file_type::regular && entry.path().filename() == name) {
      return entry.path();
    }
  }
  return std::nullopt;
}

std::expected<std::filesystem::path, FenwoldRuntimeManagerError> extract_binary_archive(
    const std::filesystem::path& archive, std::string_view archive_format,
    const ManagedRuntimeInstancePaths& paths, std::string_view binary_name) {
  if (const std::string name = paths.install_dir.filename().string();
      looks_like_install_sibling(name)) {
    return std::unexpected(FenwoldRuntimeManagerError(Kind::IdLikeStagingFolder, {name}));
  }
  if (archive_format != supported_format) {
    return std::unexpected(FenwoldRuntimeManagerError(
        Kind::ArchiveFormatUnsupported, {std::string(archive_format), archive.string()}));
  }
  FENWOLD_TRY(ensure_instance_layout(paths));
  FENWOLD_TRY(remove_stale_install_siblings(paths.install_dir));
  auto staged = fresh_install_sibling(paths.install_dir);
  FENWOLD_TRY(staged);
  const auto abandon = [&](FenwoldRuntimeManagerError error) {
    (void)remove_path_if_exists(*staged);
    return std::unexpected(std::move(error));
  };
  if (auto unpacked = unpack_tar_gz_archive(archive, *staged); !unpacked) {
    return abandon(unpacked.error());
  }
  std::optional<std::filesystem::path> binary = *staged / binary_name;
  if (!is_plain_file(*binary)) {
    binary = find_binary_with_name(*staged, binary_name);
  }
  if (!binary) {
    const auto expected_binary = paths.install_dir / binary_name;
    return abandon(FenwoldRuntimeManagerError(
        Kind::ManagedFileRead,
        {expected_binary.string(),
         fmt::format("archive {} did not produce a `{}` binary under {}", archive.string(),
                     binary_name, paths.install_dir.string())}));
  }
  if (auto executable = set_executable_mode(*binary); !executable) {
    return abandon(executable.error());
  }
  const std::filesystem::path installed = paths.install_dir / binary->lexically_relative(*staged);
  if (auto swapped = swap_in(*staged, paths.install_dir, archive); !swapped) {
    return abandon(swapped.error());
  }
  return installed;
}

}  // namespace fenwold_runtime_manager::lifecycle
