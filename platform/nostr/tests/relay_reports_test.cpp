#include "fenwold/platform/nostr/relay_reports.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fenwold::platform::nostr {
namespace {

using namespace std::chrono_literals;

// One relay repeating one cause is heard once a minute, with the count of
// what was held back; another cause or another relay is heard at once.
TEST(ReportLimiter, OneLinePerRelayAndCauseAMinuteWithACount) {
  ReportLimiter limiter;
  const ReportLimiter::Clock::time_point start{};
  struct Step {
    std::chrono::seconds at;
    std::string relay;
    std::string cause;
    std::optional<std::string> reported;  // for the line "line"
  };
  const std::vector<Step> steps{
      {0s, "ws://a", "reset", "line"},
      {1s, "ws://a", "reset", std::nullopt},
      {2s, "ws://a", "refused", "line"},
      {3s, "ws://b", "reset", "line"},
      {59s, "ws://a", "reset", std::nullopt},
      {60s, "ws://a", "reset", "line (2 more like it since the last such line)"},
      {61s, "ws://a", "reset", std::nullopt},
      {200s, "ws://a", "reset", "line (1 more like it since the last such line)"},
      {400s, "ws://a", "reset", "line"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(limiter.admit(step.relay, step.cause, "line", start + step.at), step.reported)
        << step.relay << " " << step.cause << " at " << step.at.count() << "s";
  }
}

TEST(ReportLimiter, WritesDelaysInWholeSecondsWhereTheyAre) {
  EXPECT_EQ(delay_text(1000ms), "1s");
  EXPECT_EQ(delay_text(30000ms), "30s");
  EXPECT_EQ(delay_text(500ms), "500ms");
  EXPECT_EQ(delay_text(1500ms), "1500ms");
}

}  // namespace
}  // namespace fenwold::platform::nostr
