/*
 * Turns second counts into UTC clock and date texts by integer arithmetic alone. Both formatters
 * go through civil_time, which splits the count into a day number and a second of the day, and
 * civil_from_days turns the day number into a date. When the year is out of range there is no
 * date, and both formatters print the plain number.
 */
#include "output/clock_texts.hpp"

#include <fmt/format.h>

#include <optional>

namespace fenwold::output {
namespace {

constexpr std::int64_t seconds_per_day = 86'400;
constexpr std::int64_t first_year = -262'143;
constexpr std::int64_t last_year = 262'142;

struct CivilTime {
  std::int64_t year;
  unsigned month;   // 1 to 12
  unsigned day;     // 1 to 31
  unsigned hour;    // 0 to 23
  unsigned minute;  // 0 to 59
  unsigned second;  // 0 to 59
};

// The proleptic Gregorian date of a day count from 1970-01-01, by whole
// 400-year eras of 146097 days so every year of the range is exact.
void civil_from_days(std::int64_t days, CivilTime& time) {
  days += 719'468;  // from 0000-03-01, so the leap day ends the year
  // Division truncates toward zero, so a negative count is first moved down: day -1 lands in era
  // -1 and day_of_era stays within 0 to 146096.
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const std::int64_t day_of_era = days - era * 146'097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // For 1970-01-01 the shifted count 719468 gives era 4, year_of_era 369, day_of_year 306 and
  // shifted_month 10, hence January 1; the year gains 1 because it was counted from March.
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;  // 0 is March
  time.day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  time.month = static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  time.year = year_of_era + era * 400 + (time.month <= 2 ? 1 : 0);
}

std::optional<CivilTime> civil_time(std::uint64_t seconds) {
  const auto instant = static_cast<std::int64_t>(seconds);
  std::int64_t days = instant / seconds_per_day;
  std::int64_t second_of_day = instant % seconds_per_day;
  // An instant of -1 gives day 0 and second -1, which becomes day -1 and second 86399, or
  // 23:59:59.
  if (second_of_day < 0) {
    second_of_day += seconds_per_day;
    days -= 1;
  }
  CivilTime time{};
  civil_from_days(days, time);
  if (time.year < first_year || time.year > last_year) {
    return std::nullopt;
  }
  time.hour = static_cast<unsigned>(second_of_day / 3600);
  time.minute = static_cast<unsigned>(second_of_day / 60 % 60);
  time.second = static_cast<unsigned>(second_of_day % 60);
  return time;
}

std::string year_text(std::int64_t year) {
  if (year >= 0 && year <= 9999) {
    return fmt::format("{:04}", year);
  }
  // The sign is written apart so that the padding counts digits only.
  return fmt::format("{}{:04}", year < 0 ? '-' : '+', year < 0 ? -year : year);
}

}  // namespace

std::string format_clock(std::uint64_t seconds) {
  const std::optional<CivilTime> time = civil_time(seconds);
  if (!time) {
    return fmt::format("{}", seconds);
  }
  return fmt::format("{:02}:{:02}:{:02}", time->hour, time->minute, time->second);
}

std::string format_timestamp(std::uint64_t seconds) {
  const std::optional<CivilTime> time = civil_time(seconds);
  if (!time) {
    return fmt::format("{}", seconds);
  }
  return fmt::format("{}-{:02}-{:02} {:02}:{:02}:{:02} UTC", year_text(time->year),
                     time->month, time->day, time->hour, time->minute, time->second);
}

}  // namespace fenwold::output
