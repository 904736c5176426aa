#include "output/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "output/terminal_text.hpp"

namespace fenwold::render {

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

void write_error_line(const domain::RuntimeError& error) {
  // Error texts carry outside text (selectors, environment and file
  // values), which must not reach the terminal raw.
  const std::string line = escape_control_characters(error.message()) + "\n";
  (void)write_all(STDERR_FILENO, line);
}

}  // namespace fenwold::render
