/*
 * Sweeps a folder by name first, then lets remove_if_stale check type and age before it unlinks.
 * An error while listing ends the sweep quietly.
 */
#include "fenwold/platform/fs/leftovers.hpp"

#include <ctime>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "staged_file.hpp"

namespace fenwold::platform::fs {
namespace {

constexpr std::string_view journal_suffix = "-journal";

bool is_stale(const struct stat& status) {
  // Strictly older: with a leftover_age of 60, a file modified 60 seconds ago stays and one
  // modified 61 seconds ago goes.
  return S_ISREG(status.st_mode) && status.st_mtime < std::time(nullptr) - leftover_age.count();
}

// A staged copy's name, or the name of its journal.
bool is_staged_or_journal(std::string_view name) {
  if (name.ends_with(journal_suffix)) {
    name.remove_suffix(journal_suffix.size());
  }
  return is_staged_name(name);
}

}  // namespace

void remove_stale_staged_files(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end;
       !error && entry != end; entry.increment(error)) {
    if (is_staged_or_journal(entry->path().filename().native())) {
      remove_if_stale(entry->path());
    }
  }
}

void remove_if_stale(const std::filesystem::path& path) {
  struct stat status {};
  // lstat reports on a link itself, so is_stale turns a link down whatever it points to.
  if (::lstat(path.c_str(), &status) == 0 && is_stale(status)) {
    ::unlink(path.c_str());
  }
}

}  // namespace fenwold::platform::fs
