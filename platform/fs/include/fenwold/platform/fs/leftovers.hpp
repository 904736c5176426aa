#pragma once

#include <chrono>
#include <filesystem>

namespace fenwold::platform::fs {

// How long a file that a write makes on its way may stand unchanged before
// it counts as left by a writer that was killed: no write takes this long,
// and a file that long untouched was never shown to anyone.
inline constexpr std::chrono::seconds leftover_age{60};

// Removes from `folder` the staged copies that killed writes left there,
// whatever file they were staged for ("." + a name + ".tmp" + six letters
// or digits), and SQLite's journals of them (that name + "-journal"), once
// they are leftover_age old. Only regular files of exactly those names are
// touched. A failure to look or to remove leaves the file for a later
// sweep and is not reported: a sweep never fails the write that runs it.
void remove_stale_staged_files(const std::filesystem::path& folder);

// Removes the regular file at `path` (a link is not followed) when it is
// leftover_age old, for a caller that knows the file has no owner left;
// failures are ignored as above.
void remove_if_stale(const std::filesystem::path& path);

}  // namespace fenwold::platform::fs
