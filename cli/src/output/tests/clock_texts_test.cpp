/*
 * Pins the texts made from Unix seconds: a clock showing the time of day and a timestamp with its
 * date, both in UTC. Signed seconds make the cases readable and are converted to the unsigned
 * argument at the call.
 */
#include "output/clock_texts.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace fenwold::output {
namespace {

struct InstantCase {
  std::int64_t seconds;
  std::string timestamp;
};

// Instants before 1970 wrap around: -1 arrives as 2^64 - 1 and must still read as 1969-12-31
// 23:59:59.
std::uint64_t as_unsigned(std::int64_t seconds) { return static_cast<std::uint64_t>(seconds); }

TEST(ClockTexts, ClockIsTheUtcTimeOfDay) {
  EXPECT_EQ(format_clock(0), "00:00:00");
  EXPECT_EQ(format_clock(86'399), "23:59:59");
  // 1'700'000'000 leaves 80'000 seconds after whole days: 22 hours, 13 minutes, 20 seconds.
  EXPECT_EQ(format_clock(1'700'000'000), "22:13:20");
}

TEST(ClockTexts, TimestampsCoverTheWholeCalendarRange) {
  const InstantCase cases[] = {
      {0, "1970-01-01 00:00:00 UTC"},
      {86'399, "1970-01-01 23:59:59 UTC"},
      {951'782'400, "2000-02-29 00:00:00 UTC"},
      {4'107'542'400, "2100-03-01 00:00:00 UTC"},
      {1'700'000'000, "2023-11-14 22:13:20 UTC"},
      {-1, "1969-12-31 23:59:59 UTC"},
      {-62'135'596'800, "0001-01-01 00:00:00 UTC"},
      {-62'135'596'801, "0000-12-31 23:59:59 UTC"},
      {-62'167'219'201, "-0001-12-31 23:59:59 UTC"},
      {253'402'300'799, "9999-12-31 23:59:59 UTC"},
      {253'402'300'800, "+10000-01-01 00:00:00 UTC"},
      // The first and last instants with a date.
      {-8'334'601'228'800, "-262143-01-01 00:00:00 UTC"},
      {8'210'266'876'799, "+262142-12-31 23:59:59 UTC"},
  };
  for (const InstantCase& c : cases) {
    EXPECT_EQ(format_timestamp(as_unsigned(c.seconds)), c.timestamp) << c.seconds;
  }
}

// Starts one second past each dated end; the number is the unsigned one, so the smallest int64
// reads 9223372036854775808.
TEST(ClockTexts, InstantsWithoutADateAreWrittenAsTheirNumber) {
  const std::int64_t outside[] = {-8'334'601'228'801, 8'210'266'876'800,
                                  std::numeric_limits<std::int64_t>::max(),
                                  std::numeric_limits<std::int64_t>::min()};
  for (const std::int64_t seconds : outside) {
    const std::string number = std::to_string(as_unsigned(seconds));
    EXPECT_EQ(format_timestamp(as_unsigned(seconds)), number);
    EXPECT_EQ(format_clock(as_unsigned(seconds)), number);
  }
}

}  // namespace
}  // namespace fenwold::output
