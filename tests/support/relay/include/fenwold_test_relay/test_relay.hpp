#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace fenwold::test_support {

// A relay running as a child process on 127.0.0.1 for one test; it is
// stopped (and, if it lingers, killed) when this object goes.
class TestRelay {
 public:
  static constexpr std::chrono::seconds line_timeout{20};

  // The third-party relay (@nostr-relay/*) installed by scripts/setup.
  static std::expected<TestRelay, std::string> start_real();
  // The scripted fault relay; `script` is its JSON script (fault_relay.js).
  static std::expected<TestRelay, std::string> start_fault(std::string_view script);

  TestRelay(TestRelay&& other) noexcept;
  TestRelay& operator=(TestRelay&&) = delete;
  TestRelay(const TestRelay&) = delete;
  ~TestRelay();

  std::uint16_t port() const { return port_; }
  // "ws://127.0.0.1:{port}"
  std::string url() const;

  // Writes one line to the relay's standard input.
  std::expected<void, std::string> send_line(std::string_view line);
  // Reads the relay's standard output up to the next line that starts with
  // `prefix` and returns that line; earlier lines are passed over.
  std::expected<std::string, std::string> wait_for_line(
      std::string_view prefix, std::chrono::milliseconds timeout = line_timeout);

 private:
  TestRelay(pid_t pid, int input, int output) : pid_(pid), input_(input), output_(output) {}

  static std::expected<TestRelay, std::string> start(std::string_view script_name,
                                                     std::string_view script_option);

  pid_t pid_;
  int input_;   // the child's standard input
  int output_;  // the child's standard output
  std::string pending_;  // read but not yet returned
  std::uint16_t port_ = 0;
};

}  // namespace fenwold::test_support
