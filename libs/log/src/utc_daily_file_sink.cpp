#include "utc_daily_file_sink.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "fenwold_log/logging.hpp"

namespace fenwold_log {
namespace {

constexpr mode_t log_file_mode = 0644;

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
  // Readable by others at most, whatever the umask. A link standing at the
  // day's name is refused: it would send the records to another file.
  const int descriptor =
      ::open((directory_ / name).c_str(),
             O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, log_file_mode);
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
