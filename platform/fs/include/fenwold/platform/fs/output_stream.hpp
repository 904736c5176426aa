#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "fenwold/platform/fs/file_descriptor.hpp"
#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

// What an output was written into.
enum class OutputKind {
  File,    // a regular file, replaced whole at its path
  Stream,  // a device, FIFO, socket or open descriptor, given the text as it is
};

// An output written piece by piece through one fixed buffer, so that the
// memory it takes does not grow with the text. A file is written into a
// staged copy beside it (as write_file_atomic stages one) that finish()
// flushes to disk and renames into place, so an output released
// unfinished leaves the file as it was; a stream is given each buffer as
// it fills, and keeps what it was given.
class OutputStream {
 public:
  // Replaces the regular file `target` (links already followed) whole or
  // creates it: with `mode` the staged copy has exactly that mode before
  // its first byte, without it 0666 less the umask.
  static std::expected<OutputStream, FsError> replacing(const std::filesystem::path& target,
                                                        std::optional<mode_t> mode);
  // Writes into `descriptor`, which stays open when the stream is released.
  static OutputStream into_borrowed(int descriptor);
  // Writes into `descriptor`, closed when the stream is released.
  static OutputStream into_owned(FileDescriptor descriptor);

  OutputStream(OutputStream&&) noexcept;
  OutputStream& operator=(OutputStream&&) noexcept;
  ~OutputStream();

  // Adds `bytes` to what is written. Step: Write.
  std::expected<void, FsError> write(std::string_view bytes);

  // Writes what the buffer holds; a file is then flushed to disk, renamed
  // over its target and its folder flushed. When writing, flushing or
  // renaming fails the target is as it was, and nothing of the staged
  // copy is left once the stream is released; a failure to flush the
  // folder after the rename is reported as well.
  std::expected<OutputKind, FsError> finish();

  // How many bytes were given to write().
  std::uint64_t size() const;

 private:
  struct State;
  explicit OutputStream(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace fenwold::platform::fs
