#pragma once

#include <expected>
#include <filesystem>
#include <functional>

#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

// Says where following the links stops early: at a path that names
// something the caller handles itself.
using LinkStop = std::function<bool(const std::filesystem::path&)>;

// The file `path` leads to once the symbolic links at its end are
// followed, so that replacing it leaves the links in place; a link to a
// missing file leads to that missing file, and a path for which `stop`
// holds is returned as it is. A link in a sticky folder that others may
// write to is followed only where the kernel's protected-links rule would
// follow it: when this process or the folder's owner owns the link;
// otherwise "Permission denied" (step Open), as the kernel refuses it. A
// loop fails with step Status.
std::expected<std::filesystem::path, FsError> file_behind_links(std::filesystem::path path,
                                                                const LinkStop& stop = {});

}  // namespace fenwold::platform::fs
