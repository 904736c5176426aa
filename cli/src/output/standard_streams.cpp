#include "output/standard_streams.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "output/terminal_text.hpp"

namespace fenwold::output {

std::expected<void, std::error_code> write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(std::error_code(errno, std::generic_category()));
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::expected<void, std::error_code> write_all_pieces(int fd,
                                                      std::span<const std::string_view> pieces) {
  std::vector<iovec> remaining;
  for (std::string_view piece : pieces) {
    if (!piece.empty()) {
      remaining.push_back({const_cast<char*>(piece.data()), piece.size()});
    }
  }
  std::span<iovec> left(remaining);
  while (!left.empty()) {
    const int count = static_cast<int>(std::min<std::size_t>(left.size(), IOV_MAX));
    ssize_t written = ::writev(fd, left.data(), count);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(std::error_code(errno, std::generic_category()));
    }
    // Skip what went out; a piece written in part keeps its rest.
    while (!left.empty() && static_cast<std::size_t>(written) >= left.front().iov_len) {
      written -= static_cast<ssize_t>(left.front().iov_len);
      left = left.subspan(1);
    }
    if (!left.empty()) {
      left.front().iov_base = static_cast<char*>(left.front().iov_base) + written;
      left.front().iov_len -= static_cast<std::size_t>(written);
    }
  }
  return {};
}

void reserve_standard_streams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // open() takes the lowest free descriptor, which is this one; anything
    // else means it could not be reserved and is closed again.
    const int placeholder = ::open("/dev/null", O_RDONLY);
    if (placeholder != fd && placeholder >= 0) {
      ::close(placeholder);
    }
  }
}

void write_error_line(const error::RuntimeError& error) {
  // Error texts carry outside text (selectors, ids, environment and file
  // values), which must neither reach the terminal raw nor start a line of
  // its own; only the lines of a file reader's report stay lines.
  (void)write_all(STDERR_FILENO, message_lines(error.message()) + "\n");
}

}  // namespace fenwold::output
