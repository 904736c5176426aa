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
// unpack; only the components inside `destination` are checked, so the
// folders above it may be links. Works inside `destination` meanwhile: the
// process's working folder changes until it returns. Failures:
// ManagedFileRead (the archive cannot be opened), ArchiveUnpack (anything
// while decompressing, refusing or writing, a full disk included); entries
// written before a failure stay.
std::expected<void, FenwoldRuntimeManagerError> unpack_tar_gz_archive(
    const std::filesystem::path& archive, const std::filesystem::path& destination);

// The first regular file named `name` in a depth-first walk of `directory`,
// in the order the system lists entries. Folders are searched, symlinks
// (to folders or files) are neither searched nor returned; a folder that
// cannot be listed has no match.
std::optional<std::filesystem::path> find_binary_with_name(const std::filesystem::path& directory,
                                                           std::string_view name);

// Installs the runtime binary `binary_name` from `archive` into the
// instance's install folder and returns its path there, mode 0755; the
// caller holds the instance's lock. What an earlier install that was
// killed left beside the install folder is removed first. The archive is
// unpacked into a fresh sibling of the install folder (0755 less the
// umask) and, once the binary was found in it, exchanged with the install
// folder in one step; then the replaced installation is removed (a daemon
// started from it keeps running). So a bad, hostile or truncated archive,
// a full disk or a kill at any moment leaves the previous installation or
// the new one whole. Failures: ArchiveFormatUnsupported (a format other
// than "tar.gz"), the unpack's errors, ManagedFileRead "archive {} did not
// produce a `{}` binary under {}" naming install folder / binary name,
// ArchiveUnpack when the exchange fails, and the layout's, mode's and
// removal's errors; IdLikeStagingFolder, before anything is written, for
// an install folder whose name holds ".unpack-" or ".previous-", which
// would read as a staging folder of another instance's install.
std::expected<std::filesystem::path, FenwoldRuntimeManagerError> extract_binary_archive(
    const std::filesystem::path& archive, std::string_view archive_format,
    const ManagedRuntimeInstancePaths& paths, std::string_view binary_name);

}  // namespace fenwold_runtime_manager::lifecycle
