/*
 * Pins how an event's age is worded and how a stored event time and a current time become a
 * freshness view, including the empty replica and an event ahead of the clock.
 */
#include "services/replica/freshness.hpp"

#include <gtest/gtest.h>

namespace fenwold::services::replica {
namespace {

// The cases sit on both sides of each unit change, where an off-by-one would show: 3599 is still
// 59 whole minutes, 3600 is the first hour. 200000 / 86400 is about 2.3 and must give 2 days.
TEST(FreshnessTest, AgeTextsRoundDownToTheLargestUnitBelowTheAge) {
  struct Case {
    std::uint64_t age;
    std::string_view text;
  };
  const Case cases[] = {{0, "now"},        {59, "59s ago"},   {60, "1m ago"},
                        {3599, "59m ago"}, {3600, "1h ago"},  {86399, "23h ago"},
                        {86400, "1d ago"}, {200000, "2d ago"}};
  for (const Case& c : cases) {
    // The age is streamed so that a failure tells which case of the loop broke.
    EXPECT_EQ(age_text(c.age), c.text) << c.age;
  }
}

TEST(FreshnessTest, NeverSyncedAndSyncedViews) {
  const SyncFreshnessView never = freshness_at(std::nullopt, 1000);
  EXPECT_EQ(never.state, FreshnessState::never);
  EXPECT_EQ(never.display, "never synced");
  EXPECT_EQ(never.age_seconds, std::nullopt);
  EXPECT_EQ(never.last_event_at, std::nullopt);

  // 1000 - 880 = 120 seconds, which is two whole minutes in the display.
  const SyncFreshnessView synced = freshness_at(880, 1000);
  EXPECT_EQ(synced.state, FreshnessState::synced);
  EXPECT_EQ(synced.display, "synced 2m ago");
  EXPECT_EQ(synced.age_seconds, 120u);
  EXPECT_EQ(synced.last_event_at, 880u);

  // An event from the future is "now", its time kept as stored.
  const SyncFreshnessView ahead = freshness_at(5000, 1000);
  EXPECT_EQ(ahead.display, "synced now");
  // The times are unsigned, so a plain 1000 - 5000 would wrap to a huge age; the expected 0 guards
  // against that.
  EXPECT_EQ(ahead.age_seconds, 0u);
  EXPECT_EQ(ahead.last_event_at, 5000u);
}

}  // namespace
}  // namespace fenwold::services::replica
