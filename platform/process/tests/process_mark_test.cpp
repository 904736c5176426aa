/*
 * Checks has_ended() against real processes: this one, children made with fork() and marks altered
 * by hand. One table takes in running, zombie and reaped processes, a start time that does not
 * match and pid 0. A second test follows one child from running to reaped, reading its start time
 * from outside. Both reap their children themselves, since a zombie keeps its pid until then.
 */
#include "fenwold/platform/process/process_mark.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/process/testing/process_ended.hpp"

namespace fenwold::platform::process {
namespace {

// A child that exits at once; reaped unless `reap` is false, when it
// stays a zombie until the test waits for it.
pid_t finished_child(bool reap) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  // Waiting here does not reap: process_ended() only reads /proc, so the child is still there for
  // waitpid(), and an unreaped one is surely a zombie when the test asks about it.
  EXPECT_TRUE(testing::process_ended(child));
  if (reap) {
    ::waitpid(child, nullptr, 0);
  }
  return child;
}

TEST(ProcessMark, TellsAProcessApartFromOneThatReusesItsPid) {
  const ProcessMark self = current_process_mark();
  ASSERT_EQ(self.pid, ::getpid());
  ASSERT_TRUE(self.start_time.has_value()) << "this system tells start times through /proc";
  const pid_t zombie = finished_child(false);
  const pid_t reaped = finished_child(true);

  const struct {
    const char* name;
    ProcessMark mark;
    bool ended;
  } cases[] = {
      {"this process", self, false},
      {"this pid with no start time to compare", {.pid = self.pid}, false},
      {"this pid, started at another time: a later process with the pid",
       {.pid = self.pid, .start_time = *self.start_time + 1},
       true},
      {"a child that exited and was reaped", {.pid = reaped, .start_time = 1}, true},
      {"the same without a start time", {.pid = reaped}, true},
      {"a child that exited, not yet reaped", {.pid = zombie}, true},
      {"pid 0 names a process group, not a process", {.pid = 0}, false},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(has_ended(row.mark), row.ended) << row.name;
  }
  ::waitpid(zombie, nullptr, 0);
}

TEST(ProcessMark, ReadsTheStartTimeOfAnotherProcess) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  const auto started = process_start_time(child);
  EXPECT_TRUE(started.has_value());
  // Equality is allowed because start times count in clock ticks, and a child may be forked in the
  // tick its parent started in.
  EXPECT_GE(started.value_or(0), current_process_mark().start_time.value_or(0));
  EXPECT_FALSE(has_ended({.pid = child, .start_time = started}));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(process_start_time(child), std::nullopt);
  EXPECT_TRUE(has_ended({.pid = child, .start_time = started}));
}

}  // namespace
}  // namespace fenwold::platform::process
