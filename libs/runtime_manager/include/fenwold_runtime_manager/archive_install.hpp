#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "fenwold_runtime_manager/error.hpp"
#include "fenwold_runtime_manager/paths.hpp"

namespace fenwold_runtime_manager::lifecycle {

using error::FenwoldRuntimeManagerError;
using paths::ManagedRuntimeInstancePaths;

// Unpacks the gzip-compressed tar archive at `archive` into `destination`,
// which must exist. A runtime archive holds only regular files, folders and
// symlinks whose targets stay inside `destination`: an entry that would
// land outside it (a ".." component, an absolute name, a path through a
// symlink), a hard link, a device, a FIFO or a socket fails the whole
// unpack. Failures: ManagedFileRead (the archive cannot be opened),
// ArchiveUnpack (anything while decompressing, refusing or writing);
// entries written before a failure stay.
std::expected<void, FenwoldRuntimeManagerError> unpack_tar_gz_archive(
    const std::filesystem::path& archive, const std::filesystem::path& destination);

// The first regular file named `name` in a depth-first walk of `directory`,
// in the order the system lists entries. Folders are searched, symlinks
// (to folders or files) are neither searched nor returned; a folder that
// cannot be listed has no match.
std::optional<std::filesystem::path> find_binary_with_name(const std::filesystem::path& directory,
                                                           std::string_view name);

// A replaced installation is moved aside to the install folder's name with
// this suffix and a random tail, then removed; a daemon started from it
// keeps running from there.
inline constexpr std::string_view replaced_install_suffix = ".previous-";

// Installs the runtime binary `binary_name` from `archive` into the
// instance's install folder and returns its path there, mode 0755. The
// archive is unpacked into a fresh sibling of the install folder first and
// only swapped in once the binary was found in it, so a bad, hostile or
// truncated archive leaves the previous installation as it was. Failures:
// ArchiveFormatUnsupported (a format other than "tar.gz"), the unpack's
// errors, ManagedFileRead "archive {} did not produce a `{}` binary under
// {}" naming install folder / binary name, and the layout's, mode's and
// removal's errors.
std::expected<std::filesystem::path, FenwoldRuntimeManagerError> extract_binary_archive(
    const std::filesystem::path& archive, std::string_view archive_format,
    const ManagedRuntimeInstancePaths& paths, std::string_view binary_name);

}  // namespace fenwold_runtime_manager::lifecycle
