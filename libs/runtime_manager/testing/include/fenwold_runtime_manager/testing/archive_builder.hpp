/*
 * Builds gzip-compressed tar files for tests through libarchive. An ArchiveEntry describes one
 * member, which may also be a link or a special file, and write_tar_gz turns a list of them into
 * headers and data, stopping at the first failure and freeing the writer either way.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

#include <archive.h>
#include <archive_entry.h>

namespace fenwold_runtime_manager::testing {

// One entry of a runtime archive built for a test.
struct ArchiveEntry {
  std::string name;
  mode_t type = AE_IFREG;
  std::string content{};
  std::string link{};      // symlink target
  std::string hardlink{};  // hard link target
  mode_t permissions = 0644;
};

// Writes a gzip-compressed tar archive of `entries`, in order, to `path`;
// false when libarchive refuses any part of it.
inline bool write_tar_gz(const std::filesystem::path& path,
                         const std::vector<ArchiveEntry>& entries) {
  struct archive* writer = archive_write_new();
  bool written = archive_write_add_filter_gzip(writer) == ARCHIVE_OK &&
                 archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK &&
                 archive_write_open_filename(writer, path.c_str()) == ARCHIVE_OK;
  for (const ArchiveEntry& item : entries) {
    if (!written) {
      break;
    }
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    archive_entry_set_filetype(entry, item.type);
    // Folders get 0755 whatever the permissions field says; its default 0644 lacks the bit needed
    // to enter them.
    archive_entry_set_perm(entry, item.type == AE_IFDIR ? 0755 : item.permissions);
    if (!item.link.empty()) {
      archive_entry_set_symlink(entry, item.link.c_str());
    }
    if (!item.hardlink.empty()) {
      archive_entry_set_hardlink(entry, item.hardlink.c_str());
    }
    // The size is part of the header, so it must be set before the header is written.
    archive_entry_set_size(entry, static_cast<la_int64_t>(item.content.size()));
    written = archive_write_header(writer, entry) == ARCHIVE_OK &&
              (item.content.empty() ||
               archive_write_data(writer, item.content.data(), item.content.size()) ==
                   static_cast<la_ssize_t>(item.content.size()));
    archive_entry_free(entry);
  }
  // Closing writes out what is still buffered and can fail itself; it stands first in the
  // expression so that it runs even when an entry failed.
  written = archive_write_close(writer) == ARCHIVE_OK && written;
  archive_write_free(writer);
  return written;
}

}  // namespace fenwold_runtime_manager::testing
