/*
 * Collects written bytes in a buffer and passes them on to one descriptor, which belongs to a
 * staged file, to the stream itself or to the caller. Each factory fills a heap-allocated State,
 * so moving a stream moves only a pointer. write() adds bytes, and finish() must come last: it
 * sends the remaining bytes and moves a staged file over its target. A stream destroyed without
 * finish() drops what is still buffered and leaves the target as it was.
 */
#include "fenwold/platform/fs/output_stream.hpp"

#include <array>
#include <cstring>
#include <utility>

#include "fenwold/platform/result/try.hpp"
#include "staged_file.hpp"

namespace fenwold::platform::fs {

namespace {

// Large enough that the kernel is asked rarely, small enough to stay in
// the processor's cache.
constexpr std::size_t buffer_size = 64 * 1024;

}  // namespace

struct OutputStream::State {
  int descriptor = -1;               // Where the bytes go
  FileDescriptor owned;              // The descriptor, when the stream closes it
  std::optional<StagedFile> staged;  // A file's staged copy
  std::filesystem::path target;      // The file the staged copy replaces
  std::array<char, buffer_size> buffer;
  std::size_t buffered = 0;
  std::uint64_t size = 0;

  std::expected<void, FsError> flush() {
    FENWOLD_TRY(write_all(descriptor, {reinterpret_cast<const std::uint8_t*>(buffer.data()),
                                       buffered}));
    buffered = 0;
    return {};
  }
};

OutputStream::OutputStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
OutputStream::OutputStream(OutputStream&&) noexcept = default;
OutputStream& OutputStream::operator=(OutputStream&&) noexcept = default;
OutputStream::~OutputStream() = default;

std::expected<OutputStream, FsError> OutputStream::replacing(const std::filesystem::path& target,
                                                             std::optional<mode_t> mode) {
  auto staged = StagedFile::open(target, mode);
  FENWOLD_TRY(staged);
  auto state = std::make_unique<State>();
  state->descriptor = staged->descriptor();
  // The staged file keeps ownership of the descriptor; the number copied above stays valid through
  // this move.
  state->staged.emplace(std::move(*staged));
  state->target = target;
  return OutputStream(std::move(state));
}

OutputStream OutputStream::into_borrowed(int descriptor) {
  auto state = std::make_unique<State>();
  state->descriptor = descriptor;
  return OutputStream(std::move(state));
}

OutputStream OutputStream::into_owned(FileDescriptor descriptor) {
  auto state = std::make_unique<State>();
  state->descriptor = descriptor.get();
  state->owned = std::move(descriptor);
  return OutputStream(std::move(state));
}

std::expected<void, FsError> OutputStream::write(std::string_view bytes) {
  State& state = *state_;
  state.size += bytes.size();
  // With 60000 bytes buffered, 10000 more would make 70000, over 65536, so the buffer is sent
  // first and the new bytes start at its front. Flushing before the direct write below also keeps
  // the bytes in order.
  if (state.buffered + bytes.size() > state.buffer.size()) {
    FENWOLD_TRY(state.flush());
  }
  if (bytes.size() > state.buffer.size()) {
    return write_all(state.descriptor, as_bytes(bytes));
  }
  std::memcpy(state.buffer.data() + state.buffered, bytes.data(), bytes.size());
  state.buffered += bytes.size();
  return {};
}

std::expected<OutputKind, FsError> OutputStream::finish() {
  State& state = *state_;
  FENWOLD_TRY(state.flush());
  if (!state.staged) {
    return OutputKind::Stream;
  }
  // The contents must reach the disk before the rename, or a crash could leave the target's name
  // on an incomplete file.
  FENWOLD_TRY(state.staged->sync());
  FENWOLD_TRY(state.staged->replace(state.target));
  FENWOLD_TRY(sync_folder(folder_of(state.target)));
  return OutputKind::File;
}

std::uint64_t OutputStream::size() const { return state_->size; }

}  // namespace fenwold::platform::fs
