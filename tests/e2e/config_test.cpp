/*
 * Runs the command line program with settings from an env file, the process environment, a config
 * file and flags, and checks which setting counts, how a bad one is refused and where log records
 * go. A test puts its files under home() or work() first, then runs the program and compares exit
 * code, both output streams and the day's log file. Refused settings end with exit code 2 and a
 * log that cannot be opened with 1. Many runs therefore assert just that the code is not 2, since
 * the outcome of the command itself is not the subject.
 */
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "fenwold_runner.hpp"
#include "file_text.hpp"

namespace fenwold::e2e {
namespace {

namespace fs = std::filesystem;

class ConfigTest : public FenwoldTest {
 protected:
  // The parent folders are made first because an output stream does not create them. The stream is
  // a temporary, so it is flushed and closed at the end of its statement, before a run can read
  // the file. A second write to the same path replaces the old text.
  static void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  static std::string utc_today() {
    // The day in a log file's name is a UTC day, so local time would give the wrong name near
    // midnight in other zones. The tm fields count years from 1900 and months from 0: a tm_mon of
    // 0 has to print as 01.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    return fmt::format("{:04}-{:02}-{:02}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  }

  fs::path logs() const { return home() / ".fenwold/logs/apps/cli"; }
};

TEST_F(ConfigTest, EnvFileFaultsEndTheRunWithExitTwo) {
  write(work() / ".env", "# settings\nFENWOLD_OUTPUT=json\nexport FENWOLD_SIGNER=sirl\n");
  expect_refusal({"relay", "list"},
                 "invalid env file .env line 3: unknown environment variable `export "
                 "FENWOLD_SIGNER`");
  // The faulty .env is still in place here, yet the refusal is about missing.env: a file named by
  // flag or by variable is what gets reported, and its absence is an error.
  expect_refusal({"--env-file", "missing.env", "relay", "list"},
                 "failed to read env file missing.env: No such file or directory");
  expect_refusal({"relay", "list"},
                 "failed to read env file other.env: No such file or directory",
                 {{"FENWOLD_ENV_FILE", "other.env"}});
  // Replaces the earlier faults with one value of the wrong kind, so the message can come from
  // nothing else.
  write(work() / ".env", "FENWOLD_PEMB_ENABLED=y\n");
  expect_refusal({"relay", "list"},
                 "FENWOLD_PEMB_ENABLED must be a boolean value, got `y`");
  // Checked after all four refusals, so a folder left behind by one of them would show here.
  EXPECT_FALSE(fs::exists(home() / ".fenwold")) << "configuration failures create nothing";
}

TEST_F(ConfigTest, ProcessEnvironmentHidesTheEnvFile) {
  // The first run proves that this value is read and refused. Without it, the second run could
  // pass simply because the file was ignored.
  write(work() / ".env", "FENWOLD_SIGNER=bogus\n");
  expect_refusal({"relay", "list"},
                 "FENWOLD_SIGNER or --signer must be `local` or `sirl`, got `bogus`");
  const RunResult hidden = run({"relay", "list"}, {{"FENWOLD_SIGNER", "sirl"}});
  EXPECT_EQ(hidden.standard_error, "");
  EXPECT_NE(hidden.exit_code, 2);
}

TEST_F(ConfigTest, AConfigFileSyntaxErrorNamesLineAndColumn) {
  const fs::path user_file = home() / ".fenwold/config/apps/cli/config.toml";
  // The value starts at column 11 because "enabled = " takes ten characters, and the five carets
  // in the expected message cover the word yes with its two quotes.
  write(user_file, "[relay]\nurls = [\"wss://a.example\"]\n[pemb]\nenabled = \"yes\"\n");
  expect_refusal({"relay", "list"},
                 "failed to parse config file " + user_file.string() +
                     ": TOML parse error at line 4, column 11\n  |\n4 | enabled = \"yes\"\n"
                     "  |           ^^^^^\ninvalid type: string \"yes\", expected a boolean\n");
  // The .fenwold folder exists here because the test put the config file into it, so the check
  // looks at the log folder instead.
  EXPECT_FALSE(fs::exists(logs()));
}

TEST_F(ConfigTest, ACommandLeavesTheDayFileWithItsStartRecord) {
  const RunResult result = run({"relay", "list"});
  EXPECT_NE(result.exit_code, 2) << result.standard_error;
  const fs::path file = logs() / ("fenwold-cli.log." + utc_today());
  ASSERT_TRUE(fs::exists(file));
  const std::string text = read_text(file);
  // The searched text starts at the level, because a time that the test cannot predict comes
  // before it on the line.
  EXPECT_NE(text.find("info fenwold_log::init: logging initialized (file: " + file.string() +
                      ", stdout: false)\n"),
            std::string::npos)
      << text;
  // Compares the whole listing with a list of one path, so a temporary or second file beside the
  // log would fail the test.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(logs()), fs::directory_iterator()),
            std::vector<fs::path>{file});

  // Neither folder of this path exists yet, so the run has to create both. The start record is at
  // info level and the filter asks for warn, which leaves the day file empty.
  const fs::path elsewhere = work() / "custom" / "logs";
  const RunResult filtered =
      run({"--log-dir", elsewhere.string(), "relay", "list"},
          {{"FENWOLD_LOG_FILTER", "warn"}});
  EXPECT_NE(filtered.exit_code, 2) << filtered.standard_error;
  EXPECT_EQ(read_text(elsewhere / ("fenwold-cli.log." + utc_today())), "");
}

TEST_F(ConfigTest, StandardOutputRecordsAreColouredUnlessNoColorIsSet) {
  const std::string record = "logging initialized (file: ";
  const RunResult plain = run({"--log-stdout", "relay", "list"}, {{"NO_COLOR", "1"}});
  // The record's text must be found unbroken in the plain and in the coloured run, so colour codes
  // may surround it but not split it.
  EXPECT_NE(plain.standard_output.find(record), std::string::npos) << plain.standard_output;
  EXPECT_EQ(plain.standard_output.find("\x1b["), std::string::npos);
  const RunResult coloured = run({"--log-stdout", "relay", "list"}, {{"NO_COLOR", ""}});
  EXPECT_NE(coloured.standard_output.find(record), std::string::npos);
  EXPECT_NE(coloured.standard_output.find("\x1b["), std::string::npos);
  // The two variables contradict each other, and the one that names the CLI wins: off beats on, so
  // no record reaches standard output.
  const RunResult quiet = run({"relay", "list"}, {{"FENWOLD_CLI_LOGGING_STDOUT", "off"},
                                                  {"FENWOLD_LOG_STDOUT", "on"}});
  EXPECT_EQ(quiet.standard_output.find(record), std::string::npos);
}

TEST_F(ConfigTest, ALogDirectoryThatIsAFileFailsWithExitOne) {
  write(work() / "taken", "x");
  // The relative folder name is resolved against work(), where the file of that name was just
  // written. The setting itself is well formed, so the failure comes with its use and the exit
  // code is 1, not 2.
  const RunResult result = run({"--log-dir", "taken", "relay", "list"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(result.standard_error, "failed to initialize logging: File exists\n");
}

// A log folder named by the user is quoted in the start record, and a bad
// filter directive in the warning about it: their control characters are
// escaped in the file, on standard output and on standard error alike, so
// a record stays one line.
TEST_F(ConfigTest, ALogRecordIsOneEscapedLineInTheFileAndOnStandardOutput) {
  // Holds a line feed, a carriage return, an escape and a bell. The hex escape ends at the
  // bracket, because that is not a hex digit; a letter from a to f in its place would become part
  // of the number.
  const std::string folder = "logs\nforged\r\x1b]0;owned\a";
  const RunResult result =
      run({"--log-dir", (work() / folder).string(), "--log-stdout", "--log-filter",
           "info,odd\x1b]0;x\a", "relay", "list"},
          {{"NO_COLOR", "1"}});
  EXPECT_NE(result.exit_code, 2) << result.standard_error;
  // The bad directive is dropped with a warning while info beside it stays in force, which is why
  // the start record can still be expected below.
  EXPECT_EQ(result.standard_error, "ignoring `odd\\u{1b}]0;x\\u{7}`: invalid filter directive\n");
  // The folder on disk has the raw name, so the file is opened by that, while the record has to
  // show the escaped spelling.
  const fs::path file = work() / folder / ("fenwold-cli.log." + utc_today());
  const std::string shown = (work() / "logs\\u{a}forged\\u{d}\\u{1b}]0;owned\\u{7}").string();
  const std::string record = "info fenwold_log::init: logging initialized (file: " + shown +
                             "/fenwold-cli.log." + utc_today() + ", stdout: true)\n";
  for (const std::string& written : {read_text(file), result.standard_output}) {
    const std::size_t at = written.find(record);
    ASSERT_NE(at, std::string::npos) << written;
    // Only the record's time ("2026-12-16T08:45:54.368033Z ") comes before
    // it on its line.
    const std::size_t line_start = written.rfind('\n', at);
    // The time takes 27 characters and the blank after it one, which gives 28. With no line feed
    // before the record, its line starts at 0 and the record must be found at 28; with one at 99,
    // the line starts at 100 and the record must be at 128.
    EXPECT_EQ(at - (line_start == std::string::npos ? 0 : line_start + 1), 28u) << written;
    EXPECT_EQ(written.find_first_of("\r\x1b\a"), std::string::npos) << written;
  }
}

// The line and paragraph separators break lines in editors and some
// terminals: in a record they are escaped like line feeds.
TEST_F(ConfigTest, ALogRecordEscapesLineAndParagraphSeparators) {
  // The two separators, U+2028 and U+2029, are written as their three UTF-8 bytes. The letters
  // after them, l and p, are not hex digits, so they end the hex escapes.
  const std::string folder = "logs\xe2\x80\xa8line\xe2\x80\xa9paragraph";
  const RunResult result = run({"--log-dir", (work() / folder).string(), "--log-stdout", "relay",
                                "list"},
                               {{"NO_COLOR", "1"}});
  EXPECT_NE(result.exit_code, 2) << result.standard_error;
  const std::string shown = (work() / "logs\\u{2028}line\\u{2029}paragraph").string();
  const std::string written_file = read_text(work() / folder / ("fenwold-cli.log." + utc_today()));
  for (const std::string& written : {written_file, result.standard_output}) {
    // The slash at the end makes the match cover the folder's full name.
    EXPECT_NE(written.find("logging initialized (file: " + shown + "/"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("\xe2\x80\xa8"), std::string::npos) << written;
    EXPECT_EQ(written.find("\xe2\x80\xa9"), std::string::npos) << written;
  }
}

// The day's file is opened without following a link at its name: records
// would otherwise go to whatever file the link names.
TEST_F(ConfigTest, ALinkAtTheDayFileNameIsRefused) {
  const fs::path target = work() / "elsewhere.txt";
  write(target, "kept\n");
  fs::create_directories(logs());
  fs::create_symlink(target, logs() / ("fenwold-cli.log." + utc_today()));
  const RunResult result = run({"relay", "list"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_output, "");
  // This is the system's text for ELOOP, which an open that does not follow links gives when the
  // last part of the path is a link.
  EXPECT_EQ(result.standard_error, "failed to initialize logging: failed to create initial log "
                                   "file: Too many levels of symbolic links\n");
  EXPECT_EQ(read_text(target), "kept\n");
}

// Only a regular file at the day's name is a log: a FIFO, with or without
// a reader, is refused at once instead of holding the command in its open
// or taking the records.
TEST_F(ConfigTest, AnythingButARegularFileAtTheDayFileNameIsRefused) {
  const fs::path day_file = logs() / ("fenwold-cli.log." + utc_today());
  fs::create_directories(logs());
  ASSERT_EQ(::mkfifo(day_file.c_str(), 0644), 0);
  const std::string refused = "failed to initialize logging: failed to create initial log file: ";
  const RunResult without_reader = run({"relay", "list"});
  EXPECT_EQ(without_reader.exit_code, 1);
  EXPECT_EQ(without_reader.standard_output, "");
  // The system's text for ENXIO: a FIFO opened for writing without blocking, while nobody reads
  // it, fails with this at once. A blocking open would wait for a reader and the test would hang.
  EXPECT_EQ(without_reader.standard_error, refused + "No such device or address\n");

  // Opened without blocking, because the test's own open would otherwise wait for a writer. With a
  // reader present the program's open can succeed, so a refusal now has to come from looking at
  // what kind of file it is.
  const int reader = ::open(day_file.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const RunResult with_reader = run({"relay", "list"});
  EXPECT_EQ(with_reader.exit_code, 1);
  EXPECT_EQ(with_reader.standard_error, refused + "No such device or address\n");
  char byte = 0;
  // A read of 0 bytes means end of file: no writer is left and no data is waiting. A single byte
  // of a record would make it 1.
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing was written into the FIFO";
  ::close(reader);

  fs::remove(day_file);
  fs::create_directory(day_file);
  EXPECT_EQ(run({"relay", "list"}).standard_error, refused + "Is a directory\n");
}

TEST_F(ConfigTest, TheBearerTokenNeverShows) {
  const std::string token = "very-secret-token";
  write(work() / ".env", "FENWOLD_RPC_BEARER_TOKEN=" + token + "\n");
  const RunResult result = run({"--log-filter", "trace", "--log-stdout", "relay",
                                "list"},
                               {{"FENWOLD_RPC_URL", "ws://127.0.0.1:1"}});
  EXPECT_EQ(result.exit_code, 2);
  // Standard error is compared as a whole, so the token cannot slip in beside the quoted address.
  EXPECT_EQ(result.standard_error, "rpc url must use http or https, got `ws://127.0.0.1:1`\n");
  const RunResult logged = run({"--log-filter", "trace", "--log-stdout", "relay",
                                "list"});
  EXPECT_EQ(logged.standard_output.find(token), std::string::npos);
  EXPECT_EQ(logged.standard_error.find(token), std::string::npos);
  // The run before this one got past the configuration with the trace filter on, so whatever it
  // stored under home, the day's log included, is searched for the token.
  for (const auto& entry : fs::recursive_directory_iterator(home())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(read_text(entry.path()).find(token), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
}  // namespace fenwold::e2e
