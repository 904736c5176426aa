/*
 * Runs real programs, mostly small shell scripts, through run_process() and start_detached() and
 * checks what comes back. The run_process() tests cover how a child ended, what it wrote, what it
 * was given to start with, and the errors for programs or folders that cannot be used; deadlines
 * and output limits have suites of their own. The start_detached() tests follow a held child,
 * which runs its program only after release(). Where a process must be gone, waitpid() answers for
 * a direct child and process_ended() for a grandchild.
 */
#include "fenwold/platform/process/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold/platform/process/testing/process_ended.hpp"

namespace fenwold::platform::process {
namespace {

namespace fs = std::filesystem;

using testing::process_ended;

// The script is arguments[1], after "-c", where a test may replace it later. PATH is the one
// variable passed on, so that the scripts find tools such as head, tee and sleep.
ProcessRequest shell_script(std::string script) {
  return ProcessRequest{
      .program = "/bin/sh",
      .arguments = {"-c", std::move(script)},
      .environment = {{"PATH", "/usr/bin:/bin"}},
  };
}

TEST(RunProcess, ReturnsBothStreamsAndTheExitCode) {
  const auto result =
      run_process(shell_script("printf out; printf err >&2; exit 3"));
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->termination, Termination(Exited{3}));
  EXPECT_EQ(result->standard_output, "out");
  EXPECT_EQ(result->standard_error, "err");
}

TEST(RunProcess, TellsATerminatingSignalFromAnExitCode) {
  // `$$` is the shell's own pid, so the shell itself dies of the signal and returns no exit code.
  const auto result = run_process(shell_script("kill -TERM $$"));
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->termination, Termination(Signaled{SIGTERM}));
}

TEST(RunProcess, PassesArgumentsAsWordsWithoutAShell) {
  // A shell would expand `$HOME` and `*` and end the command at `;`. Here echo gets four words and
  // joins them with single spaces, so they come out as they went in.
  const auto result = run_process(ProcessRequest{
      .program = "/bin/echo",
      .arguments = {"a b", "$HOME", ";", "*"},
  });
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->standard_output, "a b $HOME ; *\n");
}

TEST(RunProcess, GivesTheChildExactlyTheChosenEnvironment) {
  // env prints one line for each variable it holds, so anything leaking in from the test's own
  // environment would add a line. A variable set to nothing must still arrive, as `EMPTY=`.
  const auto result = run_process(ProcessRequest{
      .program = "/usr/bin/env",
      .environment = {{"HOME", "/nowhere"}, {"EMPTY", ""}},
  });
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->standard_output, "HOME=/nowhere\nEMPTY=\n");
}

TEST(RunProcess, StartsInTheChosenWorkingDirectory) {
  const fenwold::platform::fs::testing::TempFolder scratch;
  auto request = ProcessRequest{.program = "/bin/pwd"};
  request.working_directory = scratch.path();
  const auto result = run_process(request);
  ASSERT_TRUE(result.has_value()) << result.error().message();
  // pwd prints the folder with symbolic links resolved, so the expected path is made canonical
  // too, in case the temporary folder is reached through a link.
  EXPECT_EQ(result->standard_output,
            fs::canonical(scratch.path()).string() + "\n");
}

// Far more than a pipe buffer holds in each direction: without draining
// both outputs while feeding the input, the child and the caller would wait
// on each other for ever.
TEST(RunProcess, DrainsBothOutputsWhileFeedingLargeInput) {
  const std::string input(4 * 1024 * 1024, 'x');
  // tee copies the 4,194,304 input bytes to both outputs, then head adds 3,000,000 to standard
  // error alone, which makes 7,194,304 there.
  auto request =
      shell_script("tee /dev/stderr; head -c 3000000 /dev/zero >&2");
  request.standard_input = input;
  const auto result = run_process(request);
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->termination, Termination(Exited{0}));
  EXPECT_EQ(result->standard_output, input);
  EXPECT_EQ(result->standard_error.size(), input.size() + 3000000);
}

TEST(RunProcess, SurvivesAChildThatClosesItsInputEarly) {
  auto request = shell_script("exec 0<&-; printf done");
  // The input is larger than a pipe holds, so part of it is still unwritten when the child closes
  // its end. Writing to a pipe without a reader fails with EPIPE and raises SIGPIPE, which by
  // default ends the writer; the caller must outlive that and still return the child's result.
  request.standard_input = std::string(4 * 1024 * 1024, 'x');
  const auto result = run_process(request);
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->standard_output, "done");
  EXPECT_EQ(result->termination, Termination(Exited{0}));
}

TEST(RunProcess, ResetsAnIgnoredSigpipeForTheChild) {
  // An ignored signal stays ignored across fork() and exec, unlike one with a handler, so without
  // a reset the child would start with SIGPIPE ignored as well.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ::sigaction(SIGPIPE, &ignore, &previous);
  // The setting belongs to the whole test process, so it is put back before the first assertion
  // that could leave the test early.
  const auto result = run_process(shell_script("grep SigIgn /proc/self/status"));
  ::sigaction(SIGPIPE, &previous, nullptr);
  ASSERT_TRUE(result.has_value()) << result.error().message();
  // SIGPIPE is signal 13, bit 0x1000 of the ignored mask.
  const std::string mask = result->standard_output.substr(
      result->standard_output.find_first_of("0123456789abcdef"));
  // No letter of the label `SigIgn` is a lowercase hex digit, so the search above stops at the
  // mask itself. Only the one bit is tested, as the child may rightly ignore other signals.
  EXPECT_EQ(std::stoull(mask, nullptr, 16) & 0x1000, 0u) << mask;
}

TEST(RunProcess, TellsAMissingProgramFromAForbiddenOne) {
  const fenwold::platform::fs::testing::TempFolder scratch;
  const fs::path missing = scratch.path() / "missing";
  const auto not_found = run_process(ProcessRequest{.program = missing});
  ASSERT_FALSE(not_found.has_value());
  EXPECT_EQ(not_found.error().kind(), ProcessError::Kind::ProgramNotFound);
  EXPECT_EQ(not_found.error().message(),
            "program `" + missing.string() + "` was not found");

  const fs::path forbidden = scratch.path() / "forbidden";
  std::ofstream(forbidden) << "#!/bin/sh\n";
  // With no execute bit set for anyone, exec is refused even to root, so the case holds whichever
  // user runs the tests.
  fs::permissions(forbidden, fs::perms::owner_read | fs::perms::owner_write);
  const auto denied = run_process(ProcessRequest{.program = forbidden});
  ASSERT_FALSE(denied.has_value());
  EXPECT_EQ(denied.error().kind(), ProcessError::Kind::PermissionDenied);
  EXPECT_EQ(denied.error().message(),
            "program `" + forbidden.string() +
                "` is not executable: permission denied");
}

TEST(RunProcess, TellsAnUnusableWorkingDirectoryFromAMissingProgram) {
  const fenwold::platform::fs::testing::TempFolder scratch;
  const fs::path file = scratch.path() / "file";
  std::ofstream(file) << "x";
  // The program exists in both cases, so the folder alone can be the cause. The two texts are the
  // system's own for ENOENT and ENOTDIR.
  const std::pair<fs::path, std::string> cases[] = {
      {scratch.path() / "missing", "No such file or directory"},
      {file, "Not a directory"},
  };
  for (const auto& [directory, cause] : cases) {
    auto request = ProcessRequest{.program = "/bin/true"};
    request.working_directory = directory;
    const auto result = run_process(request);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ProcessError::Kind::WorkingDirectoryUnusable);
    EXPECT_EQ(result.error().message(),
              "working directory `" + directory.string() + "` is unusable: " + cause);
  }
}

TEST(RunProcessDeadline, KillsTheChildAndWhatItStartedWhenTheDeadlinePasses) {
  // The second case has closed its pipes, so only the exit wait can see it.
  const std::string scripts[] = {
      "sleep 30 & echo $!; sleep 30",
      "sleep 30 & echo $!; exec >/dev/null 2>&1; sleep 30",
  };
  for (const std::string& script : scripts) {
    auto request = shell_script(script);
    request.deadline = std::chrono::milliseconds(200);
    const auto result = run_process(request);
    ASSERT_TRUE(result.has_value()) << result.error().message();
    EXPECT_EQ(result->termination,
              Termination(TimedOut{std::chrono::milliseconds(200)}));
    // The script prints `$!`, the pid of its background sleep, before it blocks, so this also
    // shows that output written before the deadline is kept. That sleep is no child of the test,
    // so waitpid() could not ask about it.
    const pid_t grandchild = std::stoi(result->standard_output);
    EXPECT_TRUE(process_ended(grandchild)) << script;
  }
}

TEST(RunProcessDeadline, AChildThatEndsInTimeKeepsItsResultAndWholeOutput) {
  auto request = shell_script("head -c 300000 /dev/zero; echo err >&2; exit 4");
  request.deadline = std::chrono::milliseconds(20000);
  const auto result = run_process(request);
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->termination, Termination(Exited{4}));
  EXPECT_EQ(result->standard_output.size(), 300000u);
  EXPECT_EQ(result->standard_error, "err\n");
}

// Peak resident memory of this process so far, in bytes.
std::size_t peak_resident_bytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in units of 1024 bytes. It is a high-water mark that never falls, so a
  // difference of two readings shows only growth past the earlier peak.
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// A child that writes without end is cut off at its output limit, long
// before its deadline, with little memory taken; it and what it started
// are killed and reaped as at a deadline.
TEST(RunProcessOutputLimit, EndsAChildThatWritesForeverOnEitherOutput) {
  const fenwold::platform::fs::testing::TempFolder scratch;
  const fs::path grandchild_file = scratch.path() / "grandchild";
  // The third script sends its grandchild's pid through a file, because a run that passes the
  // limit returns an error and no output to read it from.
  const std::string scripts[] = {
      "exec yes",
      "exec cat /dev/zero",
      "sleep 30 & echo $! > '" + grandchild_file.string() + "'; exec yes >&2",
  };
  constexpr std::size_t limit = 1024 * 1024;
  for (const std::string& script : scripts) {
    auto request = shell_script(script);
    request.deadline = std::chrono::milliseconds(20000);
    request.output_limit = limit;
    const std::size_t peak_before = peak_resident_bytes();
    const auto started = std::chrono::steady_clock::now();
    const auto result = run_process(request);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(result.has_value()) << script;
    EXPECT_EQ(result.error().kind(), ProcessError::Kind::OutputTooLarge);
    EXPECT_EQ(result.error().output_limit(), limit);
    EXPECT_EQ(result.error().message(),
              "program `/bin/sh` wrote more than 1048576 bytes to one output");
    // Five seconds is far below the 20 second deadline, so a pass means that the limit ended the
    // child and not the clock.
    EXPECT_LT(elapsed, std::chrono::seconds(5)) << script;
    EXPECT_LT(peak_resident_bytes() - peak_before, 100u * 1024 * 1024) << script;
  }
  std::ifstream grandchild(grandchild_file);
  pid_t pid = 0;
  ASSERT_TRUE(grandchild >> pid);
  EXPECT_TRUE(process_ended(pid));
}

// Up to the limit the whole output is kept.
TEST(RunProcessOutputLimit, KeepsAnOutputOfExactlyTheLimit) {
  // The limit counts for each output by itself: 1000 bytes on both make 2000 in all and still
  // pass, while 1001 on one of them, further down, fail.
  auto request = shell_script("head -c 1000 /dev/zero; head -c 1000 /dev/zero >&2");
  request.output_limit = 1000;
  const auto result = run_process(request);
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->standard_output.size(), 1000u);
  EXPECT_EQ(result->standard_error.size(), 1000u);
  request.arguments[1] = "head -c 1001 /dev/zero";
  const auto over = run_process(request);
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().kind(), ProcessError::Kind::OutputTooLarge);
}

TEST(RunProcess, SearchesPathAndInheritsTheEnvironmentWhenAsked) {
  ::setenv("FENWOLD_PROCESS_TEST", "inherited", 1);
  // The request and the caller both set the variable, to different values; with
  // inherit_environment the child must see the caller's.
  const auto result = run_process(ProcessRequest{
      .program = "sh",
      .arguments = {"-c", "printf %s \"$FENWOLD_PROCESS_TEST\""},
      .environment = {{"FENWOLD_PROCESS_TEST", "chosen"}},
      .search_path = true,
      .inherit_environment = true,
  });
  ::unsetenv("FENWOLD_PROCESS_TEST");
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->standard_output, "inherited");

  // Without search_path the bare name is not looked up in PATH, so the same `sh` that has just run
  // counts as missing.
  const auto not_searched = run_process(ProcessRequest{.program = "sh"});
  ASSERT_FALSE(not_searched.has_value());
  EXPECT_EQ(not_searched.error().kind(), ProcessError::Kind::ProgramNotFound);
}


// A held child, with the caller's standard streams as its own.
std::expected<DetachedChild, ProcessError> start_held(ProcessRequest request) {
  return start_detached(request, STDOUT_FILENO, STDERR_FILENO);
}

bool appears_within_five_seconds(const fs::path& path) {
  for (int attempt = 0; attempt < 500 && !fs::exists(path); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Looks once more after the loop, so a file that appears during the last of the 500 sleeps of 10
  // ms still counts.
  return fs::exists(path);
}

TEST(StartDetached, RunsTheProgramOnlyOnceReleasedAndNeverWhenDropped) {
  const fenwold::platform::fs::testing::TempFolder scratch;
  const fs::path dropped_marker = scratch.path() / "dropped";
  pid_t dropped_pid = 0;
  {
    // The inner scope ends the handle's life while the test goes on, so the pid is copied out for
    // the checks that follow.
    auto dropped = start_held(shell_script("touch " + dropped_marker.string()));
    ASSERT_TRUE(dropped.has_value()) << dropped.error().message();
    dropped_pid = dropped->pid();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Still this program, waiting: the shell was never run.
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(dropped_pid) + "/exe"),
              fs::read_symlink("/proc/self/exe"));
  }
  // Dropped unreleased, it was ended and reaped here.
  EXPECT_EQ(::waitpid(dropped_pid, nullptr, WNOHANG), -1);
  EXPECT_FALSE(fs::exists(dropped_marker));

  const fs::path released_marker = scratch.path() / "released";
  auto released = start_held(shell_script("touch " + released_marker.string()));
  ASSERT_TRUE(released.has_value()) << released.error().message();
  // Gives a child that wrongly started before its release time to create the marker, which would
  // otherwise go unnoticed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(released_marker));
  ASSERT_TRUE(released->release().has_value());
  EXPECT_TRUE(appears_within_five_seconds(released_marker));
  ::waitpid(released->pid(), nullptr, 0);
}

TEST(StartDetached, LeadsASessionOfItsOwnWithOnlyTheStandardStreams) {
  // Open without close-on-exec, as a shell hands a program descriptors.
  const int inherited = ::open("/dev/null", O_RDONLY);
  // The child gets its copy of this descriptor when it is forked, so the caller's close() below
  // does not take it away; it has to be closed on the child's side.
  ASSERT_GE(inherited, 0);
  auto child = start_held(ProcessRequest{.program = "/bin/sleep", .arguments = {"30"}});
  ::close(inherited);
  ASSERT_TRUE(child.has_value()) << child.error().message();
  ASSERT_TRUE(child->release().has_value());
  const pid_t pid = child->pid();
  // A process that leads its own session and group has its pid as the id of both.
  EXPECT_EQ(::getsid(pid), pid);
  EXPECT_EQ(::getpgid(pid), pid);
  // Until its exec has finished, the released child still holds the
  // close-on-exec end of the pipe that reports a failed exec; what the
  // daemon gets is what `sleep` holds once that is done.
  const auto descriptors_of_child = [pid] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
      names.push_back(entry.path().filename().string());
    }
    // Directory entries come in no set order, so they are sorted before the comparison.
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> descriptors = descriptors_of_child();
  // Polls for up to 100 times 50 ms, five seconds, and stops as soon as no more than three
  // descriptors are left.
  for (int attempt = 0; attempt < 100 && descriptors.size() > 3; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    descriptors = descriptors_of_child();
  }
  EXPECT_EQ(descriptors, (std::vector<std::string>{"0", "1", "2"}));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

TEST(StartDetached, AProgramThatCannotRunFailsTheReleaseAndLeavesNoChild) {
  const fenwold::platform::fs::testing::TempFolder scratch;
  const fs::path forbidden = scratch.path() / "forbidden";
  std::ofstream(forbidden) << "#!/bin/sh\n";
  fs::permissions(forbidden, fs::perms::owner_read | fs::perms::owner_write);
  const std::pair<fs::path, ProcessError::Kind> cases[] = {
      {scratch.path() / "missing", ProcessError::Kind::ProgramNotFound},
      {forbidden, ProcessError::Kind::PermissionDenied},
  };
  for (const auto& [program, kind] : cases) {
    auto child = start_held(ProcessRequest{.program = program});
    // Starting succeeds even for a program that cannot run: exec is tried only on release, so that
    // is where the error shows.
    ASSERT_TRUE(child.has_value()) << child.error().message();
    const auto released = child->release();
    ASSERT_FALSE(released.has_value()) << program;
    EXPECT_EQ(released.error().kind(), kind) << program;
    // With WNOHANG, waitpid() returns 0 for a child still running, the pid for a zombie it reaps
    // now, and -1 when there is no such child. Only -1 shows that the failed release has already
    // reaped it.
    EXPECT_EQ(::waitpid(child->pid(), nullptr, WNOHANG), -1) << program;
  }
}

}  // namespace
}  // namespace fenwold::platform::process
