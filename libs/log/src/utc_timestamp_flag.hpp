#pragma once

#include <spdlog/pattern_formatter.h>

#include <memory>

namespace fenwold_log {

// A record's time as "2026-12-16T08:45:54.368033Z", worked out from the
// clock alone: the C library's gmtime reads the local time zone's file
// first, which a command that logs one line should not pay for.
class UtcTimestampFlag final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& message, const std::tm&,
              spdlog::memory_buf_t& out) override;
  std::unique_ptr<spdlog::custom_flag_formatter> clone() const override;
};

}  // namespace fenwold_log
