#include "fenwold_runtime_manager/process_control.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"
#include "fenwold_runtime_manager/process_identity.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <fenwold/platform/process/testing/process_ended.hpp>

namespace fenwold_runtime_manager::lifecycle {
namespace {

namespace fs = fenwold::platform::fs;
using fenwold::platform::fs::testing::TempFolder;
using Kind = FenwoldRuntimeManagerError::Kind;
using fenwold::platform::process::testing::process_ended;

class ProcessControl : public ::testing::Test {
 protected:
  ProcessControl() {
    const paths::ManagedRuntimeSharedPaths shared{
        root() / "instances.toml", root() / "cache", root() / "installs", root() / "state",
        root() / "logs",           root() / "run",   root() / "secrets"};
    paths_ = paths::resolve_instance_paths(shared, "fenwoldd", "local").value();
    EXPECT_TRUE(ensure_instance_layout(paths_));
  }

  std::filesystem::path root() const { return folder_.path(); }

  // A system program copied into the install folder, so the process that
  // runs it is recognisably the instance's.
  std::filesystem::path installed(const std::filesystem::path& program) {
    const auto copy = paths_.install_dir / program.filename();
    std::filesystem::copy_file(program, copy);
    return copy;
  }

  void write_pid_file(std::string_view text) {
    ASSERT_TRUE(fs::write_file_atomic(paths_.pid_file_path, text));
  }

  TempFolder folder_;
  ManagedRuntimeInstancePaths paths_;
};

TEST_F(ProcessControl, PidFilesReadAsTheirNumberOrNothing) {
  const struct {
    std::string text;
    std::optional<std::uint32_t> pid;
  } readable[] = {{" 123\n", 123}, {"+7", 7}, {"", std::nullopt}, {" \t\n", std::nullopt},
                  {"4294967295", 4294967295u}};
  for (const auto& row : readable) {
    write_pid_file(row.text);
    EXPECT_EQ(read_pid(paths_).value(), row.pid) << row.text;
  }
  for (std::string text : {"12a", "-1", "+", "4294967296", "1 2"}) {
    write_pid_file(" " + text + "\n");
    const auto read = read_pid(paths_);
    ASSERT_FALSE(read.has_value()) << text;
    EXPECT_EQ(read.error().message(), "parse pid file " + paths_.pid_file_path.string() +
                                          ": invalid contents `" + text + "`");
  }
  ASSERT_TRUE(remove_pid_file(paths_.pid_file_path));
  EXPECT_EQ(read_pid(paths_).value(), std::nullopt);
  EXPECT_TRUE(remove_pid_file(paths_.pid_file_path));
}

// No pid file, a pid that is gone, a pid kill would read as a group or as
// every process, and a live process that is not the instance's: nothing is
// signalled (this test process survives) and a stale pid file goes.
TEST_F(ProcessControl, StopSignalsNothingButTheInstancesOwnProcess) {
  EXPECT_EQ(stop_process(paths_).value(), false);
  EXPECT_FALSE(std::filesystem::exists(paths_.pid_file_path));

  const pid_t ended = ::fork();
  if (ended == 0) {
    ::_exit(0);
  }
  // Exited but not yet reaped: signal 0 still reaches it, yet it runs no more.
  siginfo_t exited{};
  ::waitid(P_PID, static_cast<id_t>(ended), &exited, WEXITED | WNOWAIT);
  EXPECT_FALSE(process_running_for_pid(static_cast<std::uint32_t>(ended)));
  ::waitpid(ended, nullptr, 0);
  for (const std::string& text : {std::to_string(ended), std::string("0"),
                                  std::string("4294967295"), std::string("2147483648"),
                                  std::to_string(::getpid())}) {
    SCOPED_TRACE(text);
    write_pid_file(text);
    EXPECT_EQ(stop_process(paths_).value(), false);
    EXPECT_FALSE(std::filesystem::exists(paths_.pid_file_path));
  }
  EXPECT_FALSE(process_running_for_pid(0));
  EXPECT_FALSE(process_running_for_pid(4294967295u));
  EXPECT_TRUE(process_running_for_pid(static_cast<std::uint32_t>(::getpid())));
  const auto refused = signal_process(0, "-TERM");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message(), "signal pid 0 with -TERM: pid out of range");
}

TEST_F(ProcessControl, StartRunsTheBinaryAndStopEndsIt) {
  const auto sleep_program = installed("/bin/sleep");
  const auto pid = start_process(sleep_program, {"30"}, {}, paths_);
  ASSERT_TRUE(pid.has_value()) << pid.error().message();
  EXPECT_EQ(fs::read_file(paths_.pid_file_path).value(), std::to_string(*pid));
  EXPECT_TRUE(process_running(paths_).value());
  EXPECT_EQ(stop_process(paths_).value(), true);
  EXPECT_FALSE(std::filesystem::exists(paths_.pid_file_path));
  EXPECT_FALSE(process_running_for_pid(*pid));
  ::waitpid(static_cast<pid_t>(*pid), nullptr, 0);
}

TEST_F(ProcessControl, StartsAppendToTheLogsAndSeeTheAddedEnvironment) {
  const auto shell = installed("/bin/sh");
  for (int start = 0; start < 2; ++start) {
    const auto pid = start_process(shell, {"-c", "echo out $EXTRA; echo err >&2"},
                                   {{"EXTRA", std::to_string(start)}}, paths_);
    ASSERT_TRUE(pid.has_value()) << pid.error().message();
    ::waitpid(static_cast<pid_t>(*pid), nullptr, 0);
    EXPECT_EQ(fs::read_file(paths_.pid_file_path).value(), std::to_string(*pid));
  }
  EXPECT_EQ(fs::read_file(paths_.stdout_log_path).value(), "out 0\nout 1\n");
  EXPECT_EQ(fs::read_file(paths_.stderr_log_path).value(), "err\nerr\n");

  const auto missing = start_process(paths_.install_dir / "absent", {}, {}, paths_);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(), "spawn managed runtime process " +
                                           (paths_.install_dir / "absent").string() +
                                           ": No such file or directory");
}

// Whatever this process reads from, the runtime reads from the null
// device.
TEST_F(ProcessControl, TheStartedProcessReadsFromTheNullDevice) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const int saved_input = ::dup(STDIN_FILENO);
  ::dup2(pipe_ends[0], STDIN_FILENO);
  const auto pid =
      start_process(installed("/bin/sh"), {"-c", "readlink /proc/self/fd/0"}, {}, paths_);
  ::dup2(saved_input, STDIN_FILENO);
  for (const int descriptor : {saved_input, pipe_ends[0], pipe_ends[1]}) ::close(descriptor);
  ASSERT_TRUE(pid.has_value()) << pid.error().message();
  ::waitpid(static_cast<pid_t>(*pid), nullptr, 0);
  EXPECT_EQ(fs::read_file(paths_.stdout_log_path).value(), "/dev/null\n");
}

TEST_F(ProcessControl, AProcessThatIgnoresTerminateIsKilled) {
  const auto shell = installed("/bin/sh");
  const auto pid = start_process(
      shell, {"-c", "trap '' TERM; while :; do sleep 0.05; done"}, {}, paths_);
  ASSERT_TRUE(pid.has_value()) << pid.error().message();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the trap be set
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(stop_process(paths_).value(), true);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1900));
  int status = 0;
  ::waitpid(static_cast<pid_t>(*pid), &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// A daemon that is a script running its program without exec: stop
// signals the whole group the script leads and waits for all of it, so
// neither the script nor what it started outlives the stop, also when
// what it started ignores TERM and only the KILL ends it.
TEST_F(ProcessControl, StopEndsTheWholeGroupOfAWrapperScript) {
  const auto child_file = root() / "child.pid";
  const struct {
    const char* name;
    std::string started;
  } cases[] = {
      {"a program that ends on TERM", "/bin/sleep 30"},
      {"a program that ignores TERM", "sh -c \"trap '' TERM; while :; do /bin/sleep 0.05; done\""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(child_file);
    const auto pid = start_process(
        installed("/bin/sh"),
        {"-c", row.started + " & echo $! > " + child_file.string() + "; wait"}, {}, paths_);
    ASSERT_TRUE(pid.has_value()) << pid.error().message();
    std::string child_text;
    for (int attempt = 0; attempt < 500 && child_text.empty(); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      child_text = fs::read_file(child_file).value_or("");
    }
    ASSERT_FALSE(child_text.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the trap be set
    EXPECT_EQ(stop_process(paths_).value(), true);
    EXPECT_TRUE(process_ended(static_cast<pid_t>(std::stol(child_text))));
    ::waitpid(static_cast<pid_t>(*pid), nullptr, 0);
    std::filesystem::remove(paths_.install_dir / "sh");
  }
}

// A start whose start time or pid file cannot be written (here: no file
// may grow) fails, and the child it made never runs the binary and is
// gone: no daemon runs that the instance does not know.
TEST_F(ProcessControl, AStartWhoseFilesCannotBeWrittenLeavesNoProcess) {
  const auto marker = root() / "ran";
  const auto shell = installed("/bin/sh");
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous_action {};
  ::sigaction(SIGXFSZ, &ignore, &previous_action);
  rlimit previous_limit{};
  ::getrlimit(RLIMIT_FSIZE, &previous_limit);
  const rlimit no_growth{0, previous_limit.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &no_growth);
  const auto started =
      start_process(shell, {"-c", "touch " + marker.string() + "; sleep 30"}, {}, paths_);
  ::setrlimit(RLIMIT_FSIZE, &previous_limit);
  ::sigaction(SIGXFSZ, &previous_action, nullptr);
  ASSERT_FALSE(started.has_value());
  EXPECT_EQ(started.error().kind(), Kind::PidFileWrite);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(process_running(paths_).value(), false);
}

// Without a recorded start time (a pid file from before they were kept)
// the program tells the instance's process: on TERM the instance's program
// turns into another one under the same pid; that process is no longer
// the instance's and is never killed.
TEST_F(ProcessControl, WithoutAStartTimeAPidThatStopsRunningTheInstancesProgramIsNotKilled) {
  const auto shell = installed("/bin/sh");
  const auto pid = start_process(
      shell, {"-c", "trap 'exec /bin/sleep 30' TERM; while :; do /bin/sleep 0.05; done"}, {},
      paths_);
  ASSERT_TRUE(pid.has_value()) << pid.error().message();
  ASSERT_TRUE(remove_start_time(paths_));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the trap be set
  EXPECT_EQ(stop_process(paths_).value(), true);
  EXPECT_FALSE(std::filesystem::exists(paths_.pid_file_path));
  EXPECT_TRUE(process_running_for_pid(*pid));
  ::kill(static_cast<pid_t>(*pid), SIGKILL);
  int status = 0;
  ::waitpid(static_cast<pid_t>(*pid), &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// The recorded start time tells the instance's process whatever program
// it runs: a script's interpreter, or a program it turned into. Each is
// seen running and stopped with TERM.
TEST_F(ProcessControl, TheStartTimeTellsTheInstancesProcessWhateverItRuns) {
  const auto script = paths_.install_dir / "daemon";
  ASSERT_TRUE(fs::write_file_atomic(
      script, std::string_view("#!/bin/sh\nwhile :; do /bin/sleep 0.05; done\n"), 0755));
  const struct {
    const char* name;
    std::filesystem::path program;
    std::vector<std::string> arguments;
  } cases[] = {
      {"a script", script, {}},
      {"a program that turned into another", installed("/bin/sh"), {"-c", "exec /bin/sleep 30"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const auto pid = start_process(row.program, row.arguments, {}, paths_);
    ASSERT_TRUE(pid.has_value()) << pid.error().message();
    EXPECT_EQ(fs::read_file(start_time_path(paths_)).value(),
              std::to_string(process_start_time(*pid).value()));
    EXPECT_TRUE(process_running(paths_).value());
    EXPECT_EQ(stop_process(paths_).value(), true);
    EXPECT_FALSE(std::filesystem::exists(paths_.pid_file_path));
    EXPECT_FALSE(std::filesystem::exists(start_time_path(paths_)));
    int status = 0;
    ::waitpid(static_cast<pid_t>(*pid), &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  }
}

// A pid file naming a live process that is not the one started for the
// instance is stale: another instance's process (one whose install folder
// name begins with this one's), or a process whose start time differs
// from the recorded one. Nothing is signalled and the pid file goes.
TEST_F(ProcessControl, APidFileNamingAnotherProcessIsStale) {
  const paths::ManagedRuntimeSharedPaths shared{
      root() / "instances.toml", root() / "cache", root() / "installs", root() / "state",
      root() / "logs",           root() / "run",   root() / "secrets"};
  const auto other = paths::resolve_instance_paths(shared, "fenwoldd", "local.previous-1").value();
  ASSERT_TRUE(ensure_instance_layout(other));
  std::filesystem::copy_file("/bin/sleep", other.install_dir / "sleep");
  const auto others = start_process(other.install_dir / "sleep", {"30"}, {}, other);
  ASSERT_TRUE(others.has_value()) << others.error().message();
  // Start times count clock ticks: two processes started within one tick
  // share theirs, and the other's pid beside this one's start time would
  // name the other process truly.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto own = start_process(installed("/bin/sleep"), {"30"}, {}, paths_);
  ASSERT_TRUE(own.has_value()) << own.error().message();
  const std::uint64_t own_start = process_start_time(*own).value();
  ASSERT_NE(process_start_time(*others).value(), own_start);

  const struct {
    const char* name;
    std::uint32_t pid;
    std::optional<std::string> start_time;
  } cases[] = {
      {"another instance's process", *others, std::nullopt},
      {"another instance's process beside a start time", *others, std::to_string(own_start)},
      {"a start time that differs", *own, std::to_string(own_start + 1)},
      {"a start time that is no number", *own, "soon"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    write_pid_file(std::to_string(row.pid));
    ASSERT_TRUE(remove_start_time(paths_));
    if (row.start_time) {
      ASSERT_TRUE(fs::write_file_atomic(start_time_path(paths_), *row.start_time));
    }
    EXPECT_FALSE(process_running(paths_).value());
    EXPECT_EQ(stop_process(paths_).value(), false);
    EXPECT_FALSE(std::filesystem::exists(paths_.pid_file_path));
    EXPECT_TRUE(process_running_for_pid(row.pid));
  }
  for (const std::uint32_t pid : {*others, *own}) {
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
  }
}

}  // namespace
}  // namespace fenwold_runtime_manager::lifecycle
