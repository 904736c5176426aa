/*
 * Tests the daily file name on its own, then the process-wide logger through one life: a refused
 * start, a start, a repeated start, records on both sides of a UTC midnight, and shutdown. A
 * hand-set clock makes times and file names exact, and the files are read back only after
 * shutdown, when they are flushed and closed. The order inside the second test matters, since
 * logging can be started successfully only once per process.
 */
#include "fenwold_log/logging.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <fenwold/platform/clock/clock.hpp>
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold_log {
namespace {

namespace fs = std::filesystem;
using fenwold::platform::fs::testing::permissions_of;
using fenwold::platform::fs::testing::ScopedUmask;
using std::chrono::sys_days;
using namespace std::chrono_literals;

TEST(LoggingOptions, NamesTheFileAfterTheUtcDay) {
  const auto before_midnight = sys_days{std::chrono::year{2026} / 12 / 14} + 23h + 59min + 59s;
  const auto after_midnight = before_midnight + 1s;
  EXPECT_EQ(daily_file_name("fenwold-cli.log", before_midnight), "fenwold-cli.log.2026-12-14");
  EXPECT_EQ(daily_file_name("fenwold-cli.log", after_midnight), "fenwold-cli.log.2026-12-15");

  LoggingOptions options{.file_name = "fenwold-cli.log", .directory = std::nullopt,
                         .filter = "info", .stdout_enabled = false};
  EXPECT_EQ(options.resolved_current_log_file_path(after_midnight), std::nullopt);
  options.directory = "/var/log/x";
  EXPECT_EQ(options.resolved_current_log_file_path(after_midnight),
            fs::path("/var/log/x/fenwold-cli.log.2026-12-15"));
}

// An absent file gives empty text rather than an error.
std::string read(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Logging starts once per process, so one test walks through its life,
// across a UTC midnight of its clock.
TEST(InitLogging, CreatesTheDirectoryWritesThroughTheBackgroundThreadAndFlushesAtShutdown) {
  // With 250 ms past the second, adding 1 s gives 00:00:00.250 on the 15th and shows that
  // fractions are kept.
  const auto start = sys_days{std::chrono::year{2026} / 12 / 14} + 23h + 59min + 59s + 250ms;
  fenwold::platform::clock::SetClock clock(start);
  const fenwold::platform::fs::testing::TempFolder folder;
  const fs::path& root = folder.path();
  // A regular file where a parent folder is needed makes creating the directory fail.
  std::ofstream(root / "plain-file") << "x";

  LoggingOptions options{.file_name = "fenwold-cli.log",
                         .directory = root / "plain-file" / "logs",
                         .filter = "info,noisy=off",
                         .stdout_enabled = false};
  // This attempt must come before the successful one, after which `init_logging` returns success
  // without looking at its options.
  const auto refused = init_logging(options, clock);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), error::Error::Kind::CreateDirectory);
  EXPECT_EQ(refused.error().message(), "File exists");
  // Logging has not started yet, so even Error is refused.
  EXPECT_FALSE(enabled(Level::Error, "anything"));

  options.directory = root / "nested" / "logs";
  {
    // Another user must not be able to swap the folders or write the log.
    const ScopedUmask umask(0);
    // With a umask of 0 the modes checked below are those the code asks for, with no bits removed
    // by the environment.
    ASSERT_TRUE(init_logging(options, clock).has_value());
  }
  // Taken before the clock moves, so it names the file of the 14th.
  const auto log_file = options.resolved_current_log_file_path(clock.now());
  ASSERT_TRUE(log_file.has_value());
  EXPECT_TRUE(fs::is_directory(root / "nested" / "logs"));
  EXPECT_EQ(permissions_of(root / "nested"), 0755u);
  EXPECT_EQ(permissions_of(root / "nested" / "logs"), 0755u);
  EXPECT_EQ(permissions_of(*log_file), 0644u);

  LoggingOptions other = options;
  other.directory = root / "elsewhere";
  EXPECT_TRUE(init_logging(other, clock).has_value());
  EXPECT_FALSE(fs::exists(root / "elsewhere"));

  for (int record = 0; record < 2000; ++record) {
    emit(Level::Info, "fenwold_cli::test", "record " + std::to_string(record));
  }
  // A record quoting outside text stays one line that shows what it holds.
  emit(Level::Info, "fenwold_cli::test",
       "relay said: ok\nforged 2026 line \xe2\x80\xae"
       "desrever \xe2\x80\x8b\xc2\xad\xef\xbb\xbf");
  emit(Level::Debug, "fenwold_cli::test", "too detailed");
  // `noisy=off` matches as a prefix and is longer than the empty target of `info`, so it silences
  // even Error.
  emit(Level::Error, "noisy::part", "silenced");
  // The first record of the next day opens that day's file.
  clock.set(start + 1s);
  emit(Level::Info, "fenwold_cli::test", "after midnight");
  // Closing the files first lets the reads below see everything that was buffered.
  shutdown_logging();
  emit(Level::Error, "fenwold_cli::test", "after shutdown");

  const std::string text = read(*log_file);
  EXPECT_NE(text.find("logging initialized (file: " + log_file->string() + ", stdout: false)"),
            std::string::npos);
  // Every line opens with its record's UTC time to the microsecond.
  const std::regex line_start(
      R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z info fenwold_log::init: )");
  EXPECT_TRUE(std::regex_search(text, line_start)) << text.substr(0, 200);
  // The last ten characters of the path are the file's date, which must equal the date opening its
  // first line.
  EXPECT_EQ(text.substr(0, 10), log_file->string().substr(log_file->string().size() - 10));
  EXPECT_NE(text.find("fenwold_cli::test: record 0\n"), std::string::npos);
  EXPECT_NE(text.find("fenwold_cli::test: record 1999\n"), std::string::npos);
  // The line feed and the invisible characters around the second word appear as code-point
  // escapes, so the record stays on one line.
  EXPECT_NE(text.find("fenwold_cli::test: relay said: ok\\u{a}forged 2026 line \\u{202e}desrever "
                      "\\u{200b}\\u{ad}\\u{feff}\n"),
            std::string::npos);
  EXPECT_EQ(text.find("\nforged"), std::string::npos);
  EXPECT_EQ(text.find("too detailed"), std::string::npos);
  EXPECT_EQ(text.find("silenced"), std::string::npos);
  EXPECT_EQ(text.find("after shutdown"), std::string::npos);

  // Each record carries the clock's time, and the file is that of its day.
  EXPECT_EQ(log_file->filename(), "fenwold-cli.log.2026-12-14");
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "2026-12-14T23:59:59.250000Z info fenwold_log::init: logging initialized (file: " +
                log_file->string() + ", stdout: false)\n");
  EXPECT_EQ(text.find("after midnight"), std::string::npos);
  // The new day's file holds just this record, so nothing emitted after shutdown reached it
  // either.
  EXPECT_EQ(read(root / "nested" / "logs" / "fenwold-cli.log.2026-12-15"),
            "2026-12-15T00:00:00.250000Z info fenwold_cli::test: after midnight\n");
}

}  // namespace
}  // namespace fenwold_log
