/*
 * Reads a secret file as UTF-8 text, provided it is a regular file inside the secrets root.
 * read_secret_file first has check_inside_root compare the path with the root, then
 * read_regular_file opens it and reads it to the end, and last the bytes are checked as UTF-8. A
 * failure at any of these steps comes back as ManagedFileRead with the path and a cause, without
 * the content.
 */
#include "fenwold_runtime_manager/secret_file.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "fenwold/platform/text/utf8.hpp"
#include "fenwold_runtime_manager/paths.hpp"

namespace fenwold_runtime_manager::lifecycle {

namespace {

using Kind = FenwoldRuntimeManagerError::Kind;
using paths::lies_below;

std::string system_message(int code) {
  return std::error_code(code, std::system_category()).message();
}

// The file's folder and the root with every symlink resolved, so that a
// folder linked out of the root is caught; the cause text when either
// cannot be resolved or the file lies elsewhere.
std::expected<void, std::string> check_inside_root(const std::filesystem::path& path,
                                                   const std::filesystem::path& root) {
  // Normalizing folds away dot-dot parts by text alone: with root /s, the path /s/a/../../x
  // becomes /x and is refused before the disk is consulted.
  const std::filesystem::path normal = path.lexically_normal();
  const std::filesystem::path normal_root = root.lexically_normal();
  const std::string outside = fmt::format("not inside the secrets root {}", root.string());
  if (!lies_below(normal, normal_root)) {
    return std::unexpected(outside);
  }
  std::error_code failure;
  const std::filesystem::path real_root = std::filesystem::canonical(normal_root, failure);
  if (failure) {
    return std::unexpected(failure.message());
  }
  // Of the path, just the folder is resolved; if the file itself is a symlink, the open refuses
  // it. If /s/out links to /etc, then /s/out/key passes the text check but resolves to /etc/key,
  // outside /s.
  const std::filesystem::path real_folder =
      std::filesystem::canonical(normal.parent_path(), failure);
  if (failure) {
    return std::unexpected(failure.message());
  }
  if (!lies_below(real_folder / normal.filename(), real_root)) {
    return std::unexpected(outside);
  }
  return {};
}

std::expected<std::string, std::string> read_regular_file(const std::filesystem::path& path) {
  // O_NONBLOCK: a FIFO put in the file's place must not hang the read.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  // O_NOFOLLOW makes open fail with ELOOP when the last component is a symlink.
  if (descriptor < 0) {
    return std::unexpected(errno == ELOOP ? std::string("not a regular file")
                                          : system_message(errno));
  }
  // Closes the descriptor on every return below. The error texts are built from errno before it
  // runs, so close cannot change them.
  struct Closer {
    int descriptor;
    ~Closer() { ::close(descriptor); }
  } closer{descriptor};
  struct stat status {};
  // Asking the open descriptor, not the path, describes the very file that is read below.
  if (::fstat(descriptor, &status) != 0) {
    return std::unexpected(system_message(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    return std::unexpected(std::string("not a regular file"));
  }
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
    if (count < 0) {
      // A signal interrupted the read before any byte arrived, so nothing is lost by trying again.
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(system_message(errno));
    }
    if (count == 0) {
      return text;
    }
    text.append(chunk, static_cast<std::size_t>(count));
  }
}

}  // namespace

std::expected<std::string, FenwoldRuntimeManagerError> read_secret_file(
    const std::filesystem::path& path, const std::filesystem::path& secrets_root) {
  const auto failed = [&](std::string cause) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::ManagedFileRead, {path.string(), std::move(cause)}));
  };
  if (auto inside = check_inside_root(path, secrets_root); !inside) {
    return failed(inside.error());
  }
  auto text = read_regular_file(path.lexically_normal());
  if (!text) {
    return failed(text.error());
  }
  if (!fenwold::platform::text::is_valid_utf8(*text)) {
    return failed("stream did not contain valid UTF-8");
  }
  return std::move(*text);
}

}  // namespace fenwold_runtime_manager::lifecycle
