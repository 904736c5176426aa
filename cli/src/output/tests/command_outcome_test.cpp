/*
 * Pins the exit code of five command outcomes: 0 for success, 1 for an error, 3 to 5 for the
 * others.
 */
#include "output/command_outcome.hpp"

#include <gtest/gtest.h>

namespace fenwold::output {
namespace {

TEST(CommandOutcome, MapsEachOutcomeToItsExitCode) {
  EXPECT_EQ(exit_code(CommandOutcome::Success), 0);
  EXPECT_EQ(exit_code(CommandOutcome::Unconfigured), 3);
  EXPECT_EQ(exit_code(CommandOutcome::Unavailable), 4);
  EXPECT_EQ(exit_code(CommandOutcome::Unsupported), 5);
  EXPECT_EQ(exit_code(CommandOutcome::Error), 1);
}

}  // namespace
}  // namespace fenwold::output
