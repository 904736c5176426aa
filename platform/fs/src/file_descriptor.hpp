/*
 * Ties an open descriptor to the lifetime of one object: the destructor closes it, and a move
 * hands that duty over.
 */
#pragma once

#include <utility>

#include <unistd.h>

namespace fenwold::platform::fs {

// Owns an open descriptor and closes it when released.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  // The source is left with -1, which its destructor skips, so the descriptor is closed once.
  FileDescriptor(FileDescriptor&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }

  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace fenwold::platform::fs
