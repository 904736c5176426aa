/*
 * Runs a Node script as a child process with a pipe on its standard input and another on its
 * standard output. Both factories go through one start routine, which hands back a relay only
 * after the child has printed its port. The object owns the process id and the parent's two pipe
 * ends, and its destructor closes the input first, since that is the signal to stop. Output is
 * consumed in order: lines passed over by one wait are gone for the next.
 */
#include "fenwold_test_relay/test_relay.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace fenwold::test_support {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds stop_grace{5};

std::string errno_text(std::string_view what) {
  return fmt::format("{}: {}", what, std::strerror(errno));
}

// Resetting to -1 makes a second call, or a call for a moved-from relay, do nothing.
void close_if_open(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace

std::expected<TestRelay, std::string> TestRelay::start_real() {
  if (!std::filesystem::exists(FENWOLD_TEST_RELAY_MODULES "/@nostr-relay/core")) {
    return std::unexpected(
        "the test relay is not installed in " FENWOLD_TEST_RELAY_MODULES
        "; run scripts/setup --tests");
  }
  return start("real_relay.js", {});
}

std::expected<TestRelay, std::string> TestRelay::start_fault(std::string_view script) {
  return start("fault_relay.js", script);
}

std::expected<TestRelay, std::string> TestRelay::start(std::string_view script_name,
                                                       std::string_view script) {
  // A relay that died must not kill the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> words{FENWOLD_NODE_PROGRAM,
                                 fmt::format("{}/{}", FENWOLD_TEST_RELAY_SCRIPTS, script_name),
                                 "--modules", FENWOLD_TEST_RELAY_MODULES};
  if (!script.empty()) {
    words.push_back("--script");
    words.emplace_back(script);
  }
  // These pointers lead into the strings of `words`, which must not change or go away before the
  // spawn.
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  char path_variable[] = "PATH=/usr/local/bin:/usr/bin:/bin";
  char* environment[] = {path_variable, nullptr};

  int input[2];
  int output[2];
  // With O_CLOEXEC the child keeps only the copies made by dup2 below. If it inherited the write
  // end of its own input, it would not see that input close.
  if (::pipe2(input, O_CLOEXEC) != 0) {
    return std::unexpected(errno_text("pipe"));
  }
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return std::unexpected(errno_text("pipe"));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment);
  // The parent drops the child's ends; while it held output[1], a read would not report the end of
  // output after the child exits.
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  if (spawned != 0) {
    ::close(input[1]);
    ::close(output[0]);
    // posix_spawn returns its error number, so errno is not used here.
    return std::unexpected(fmt::format("could not start {}: {}", argv[0], std::strerror(spawned)));
  }
  // From here the relay owns the process and pipes, so the early return below also stops the
  // child.
  TestRelay relay(pid, input[1], output[0]);
  auto port_line = relay.wait_for_line("port ");
  if (!port_line) {
    return std::unexpected(port_line.error());
  }
  // "port 7001" loses its first five characters and gives 7001.
  relay.port_ = static_cast<std::uint16_t>(std::stoi(port_line->substr(5)));
  return relay;
}

TestRelay::TestRelay(TestRelay&& other) noexcept
    : pid_(other.pid_),
      input_(other.input_),
      output_(other.output_),
      pending_(std::move(other.pending_)),
      port_(other.port_) {
  // Without this, destroying the moved-from object would stop the child that the new one now owns.
  other.pid_ = -1;
  other.input_ = -1;
  other.output_ = -1;
}

TestRelay::~TestRelay() {
  close_if_open(input_);  // the relays stop when their input closes
  if (pid_ > 0) {
    const Clock::time_point give_up = Clock::now() + stop_grace;
    // 0 means the child still runs; its pid, once reaped, or an error ends the loop.
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (Clock::now() >= give_up) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  close_if_open(output_);
}

std::string TestRelay::url() const { return fmt::format("ws://127.0.0.1:{}", port_); }

std::expected<void, std::string> TestRelay::send_line(std::string_view line) {
  std::string text = std::string(line) + "\n";
  std::string_view left = text;
  while (!left.empty()) {
    const ssize_t written = ::write(input_, left.data(), left.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(errno_text("write to the relay"));
    }
    // A write may take only part: if 3 bytes of "ping\n" go out, "g\n" is left for the next round.
    left.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::expected<std::string, std::string> TestRelay::wait_for_line(
    std::string_view prefix, std::chrono::milliseconds timeout) {
  // Fixed once, so unrelated lines do not prolong the wait.
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    // Buffered lines come before the deadline check, so one already read is found even with a zero
    // timeout. With "a\nport 70\nb" pending and prefix "port ", "a" is dropped, "port 70" returned
    // and "b" kept.
    for (std::size_t end = pending_.find('\n'); end != std::string::npos;
         end = pending_.find('\n')) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (line.starts_with(prefix)) {
        return line;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    if (left.count() <= 0) {
      return std::unexpected(fmt::format("no line starting with `{}` from the relay", prefix));
    }
    pollfd ready{output_, POLLIN, 0};
    // After EINTR revents is still 0, so the loop goes round with the remaining time.
    if (::poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      return std::unexpected(errno_text("poll"));
    }
    if ((ready.revents & (POLLIN | POLLHUP)) != 0) {
      char buffer[4096];
      const ssize_t count = ::read(output_, buffer, sizeof buffer);
      if (count == 0) {
        return std::unexpected(
            fmt::format("the relay ended before a line starting with `{}`", prefix));
      }
      if (count > 0) {
        pending_.append(buffer, static_cast<std::size_t>(count));
      }
    }
  }
}

}  // namespace fenwold::test_support
