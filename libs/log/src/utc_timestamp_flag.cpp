/*
 * Splits a record's time into a date and a time of day with chrono arithmetic and appends both as
 * text to spdlog's buffer.
 */
#include "utc_timestamp_flag.hpp"

#include <chrono>
#include <string>

#include <fmt/format.h>

namespace fenwold_log {

void UtcTimestampFlag::format(const spdlog::details::log_msg& message, const std::tm&,
                              spdlog::memory_buf_t& out) {
  using namespace std::chrono;
  // Rounding down keeps the time of day from going negative before 1970.
  const auto day = floor<days>(message.time);
  const year_month_day date{day};
  const hh_mm_ss time{floor<microseconds>(message.time - day)};
  // fmt::format rather than fmt::format_to into `out`: the latter compiles
  // all of fmt's formatting again in this source.
  const std::string text = fmt::format(
      "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      time.hours().count(), time.minutes().count(), time.seconds().count(),
      time.subseconds().count());
  out.append(text.data(), text.data() + text.size());
}

// spdlog needs this when it copies a formatter; the flag holds no state, so a new one is equal.
std::unique_ptr<spdlog::custom_flag_formatter> UtcTimestampFlag::clone() const {
  return std::make_unique<UtcTimestampFlag>();
}

}  // namespace fenwold_log
