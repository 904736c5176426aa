#pragma once

#include <spdlog/sinks/base_sink.h>

#include <cstdio>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace fenwold_log {

// Appends records to "{directory}/{file_name}.{UTC date}", moving to the
// next day's file on the first record after 00:00 UTC. Old files stay.
class UtcDailyFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Opens (creating when missing) the file of the day holding `now`, never
  // through a symbolic link at its name, without waiting on what stands
  // there and only when it is a regular file; the error is the operating
  // system's text.
  static std::expected<std::shared_ptr<UtcDailyFileSink>, std::string> open(
      std::filesystem::path directory, std::string file_name,
      std::chrono::system_clock::time_point now);

  ~UtcDailyFileSink() override;

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override;
  void flush_() override;

 private:
  UtcDailyFileSink(std::filesystem::path directory, std::string file_name)
      : directory_(std::move(directory)), file_name_(std::move(file_name)) {}

  // Makes `file_` the file of the day holding `at`; false when it cannot.
  bool switch_to_day_of(std::chrono::system_clock::time_point at);

  std::filesystem::path directory_;
  std::string file_name_;
  std::string current_name_;  // the daily name `file_` has open
  std::FILE* file_ = nullptr;
};

}  // namespace fenwold_log
