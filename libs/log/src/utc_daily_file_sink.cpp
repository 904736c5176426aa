#include "utc_daily_file_sink.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fenwold_log/logging.hpp"

namespace fenwold_log {
namespace {

constexpr mode_t log_file_mode = 0644;

// Opens `path` for appending, creating it readable by others at most
// whatever the umask; -1 with errno set when it cannot. A link standing at
// the name is refused, since it would send the records to another file.
// The open does not wait (a FIFO without a reader would hold every command
// in it; on a regular file O_NONBLOCK changes nothing), and only a regular
// file is kept: anything else there is refused with ENXIO, the error a FIFO
// without a reader gives.
int open_regular_file(const std::filesystem::path& path) {
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
             log_file_mode);
  if (descriptor < 0) {
    return -1;
  }
  struct stat status {};
  int error_number = 0;
  if (::fstat(descriptor, &status) != 0) {
    error_number = errno;
  } else if (!S_ISREG(status.st_mode)) {
    error_number = ENXIO;
  }
  if (error_number != 0) {
    ::close(descriptor);
    errno = error_number;
    return -1;
  }
  return descriptor;
}

}  // namespace

std::expected<std::shared_ptr<UtcDailyFileSink>, std::string> UtcDailyFileSink::open(
    std::filesystem::path directory, std::string file_name,
    std::chrono::system_clock::time_point now) {
  std::shared_ptr<UtcDailyFileSink> sink(
      new UtcDailyFileSink(std::move(directory), std::move(file_name)));
  if (!sink->switch_to_day_of(now)) {
    return std::unexpected(std::string(std::strerror(errno)));
  }
  return sink;
}

UtcDailyFileSink::~UtcDailyFileSink() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

bool UtcDailyFileSink::switch_to_day_of(std::chrono::system_clock::time_point at) {
  std::string name = daily_file_name(file_name_, at);
  if (file_ != nullptr && name == current_name_) {
    return true;
  }
  const int descriptor = open_regular_file(directory_ / name);
  if (descriptor < 0) {
    return false;
  }
  std::FILE* next = ::fdopen(descriptor, "ab");
  if (next == nullptr) {
    ::close(descriptor);
    return false;
  }
  if (file_ != nullptr) {
    std::fclose(file_);
  }
  file_ = next;
  current_name_ = std::move(name);
  return true;
}

void UtcDailyFileSink::sink_it_(const spdlog::details::log_msg& message) {
  // A day whose file cannot be opened keeps writing to the last one.
  (void)switch_to_day_of(message.time);
  if (file_ == nullptr) {
    return;
  }
  spdlog::memory_buf_t line;
  formatter_->format(message, line);
  std::fwrite(line.data(), 1, line.size(), file_);
}

void UtcDailyFileSink::flush_() {
  if (file_ != nullptr) {
    std::fflush(file_);
  }
}

}  // namespace fenwold_log
