#include "fenwold/platform/fs/output_file.hpp"

#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fenwold/platform/fs/file_descriptor.hpp"
#include "fenwold/platform/result/try.hpp"
#include "links.hpp"
#include "staged_file.hpp"

namespace fenwold::platform::fs {
namespace {

// The folder, links and ".." resolved; none when it cannot be resolved.
std::optional<std::string> real_folder(const std::filesystem::path& path) {
  char* resolved = ::realpath(folder_of(path).c_str(), nullptr);
  if (resolved == nullptr) {
    return std::nullopt;
  }
  std::string folder(resolved);
  std::free(resolved);
  return folder;
}

// The descriptor `path` names when it is an entry of this process's
// descriptor table in /proc, however it is reached ("/dev/fd" and
// "/proc/self" are links into it). The entry itself is never followed:
// the name behind it is only a description of the open file, which may
// have been renamed or deleted since.
std::optional<int> descriptor_named_by(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  int descriptor = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), descriptor);
  if (name.empty() || error != std::errc() || end != name.data() + name.size()) {
    return std::nullopt;
  }
  const std::optional<std::string> folder = real_folder(path);
  const std::string process = "/proc/" + std::to_string(::getpid());
  const std::string thread = process + "/task/" + std::to_string(::gettid()) + "/fd";
  if (!folder || (*folder != process + "/fd" && *folder != thread)) {
    return std::nullopt;
  }
  return descriptor;
}

std::expected<OutputStream, FsError> stream_to_descriptor(int descriptor) {
  if (::fcntl(descriptor, F_GETFL) < 0) {
    return std::unexpected(FsError::from_system(FsError::Step::Open, EBADF));
  }
  return OutputStream::into_borrowed(descriptor);
}

// A regular file keeps its permission bits, as rewrite_file_atomic keeps
// them.
std::expected<OutputStream, FsError> replace_output(const std::filesystem::path& path) {
  return OutputStream::replacing(path, regular_file_mode(path));
}

bool is_regular(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// Writes into what is at `path` in place, unless a regular file took its
// place after it was looked at: that one is replaced as any other.
std::expected<OutputStream, FsError> stream_in_place(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Open));
  }
  FileDescriptor file(descriptor);
  if (is_regular(file.get())) {
    return replace_output(path);
  }
  return OutputStream::into_owned(std::move(file));
}

}  // namespace

std::expected<OutputStream, FsError> open_output_file(const std::filesystem::path& path) {
  const auto target = file_behind_links(
      path, [](const std::filesystem::path& hop) { return descriptor_named_by(hop).has_value(); });
  FENWOLD_TRY(target);
  if (const std::optional<int> descriptor = descriptor_named_by(*target)) {
    return stream_to_descriptor(*descriptor);
  }
  struct stat status {};
  // A path that cannot be looked at is left to the staged write, which
  // creates it or reports why it cannot.
  if (::stat(target->c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
    return replace_output(*target);
  }
  if (S_ISDIR(status.st_mode)) {
    return std::unexpected(FsError::from_system(FsError::Step::Open, EISDIR));
  }
  return stream_in_place(*target);
}

std::expected<OutputKind, FsError> write_output_file(const std::filesystem::path& path,
                                                     std::string_view contents) {
  auto stream = open_output_file(path);
  FENWOLD_TRY(stream);
  FENWOLD_TRY(stream->write(contents));
  return stream->finish();
}

}  // namespace fenwold::platform::fs
