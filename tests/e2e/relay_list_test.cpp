/*
 * Checks what `fenwold relay list` prints and returns by starting the built program and comparing
 * its exit code and both output streams with literal text. Most expectations are put together from
 * shared constants, so one change to the human or JSON layout is made in one place and reaches the
 * plain, quiet, verbose, trace and JSON cases. Relays come from `--relay` options on the command
 * line, and a run without them stands for an unconfigured session, which exits with 3. A separate
 * path runs the program through a shell that closes its standard output, to see how a failed write
 * is reported.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_runner.hpp"

namespace fenwold::e2e {
namespace {

// Adds two ways of running the program to the common fixture: one with a fixed pair of relays, one
// with no standard output to write to.
class RelayListTest : public FenwoldTest {
 protected:
  // `relay list` with the two relays of these tests and `extra` options.
  RunResult run_with_two_relays(std::vector<std::string> extra) const {
    std::vector<std::string> arguments{"--relay", "wss://one.example", "--relay",
                                       "wss://two.example"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.insert(arguments.end(), {"relay", "list"});
    return run(std::move(arguments));
  }

  // Runs fenwold with its standard output closed; the shell only closes
  // the descriptor and passes the words on unchanged.
  RunResult run_without_standard_output(std::vector<std::string> arguments) const {
    // After `-c` and the script, the shell takes the next word as `$0` and the rest as `$@`, so
    // the binary must come first here. `exec` puts the program in the shell's place, which makes
    // the exit code read below its own.
    std::vector<std::string> shell_arguments{"-c", "exec \"$0\" \"$@\" >&-", FENWOLD_BINARY};
    shell_arguments.insert(shell_arguments.end(), arguments.begin(), arguments.end());
    process::ProcessRequest request{
        .program = "/bin/sh",
        .arguments = std::move(shell_arguments),
        .environment = {{"HOME", home().string()}},
        .working_directory = work(),
    };
    auto result = process::run_process(request);
    // ADD_FAILURE marks the test as failed but does not leave the function, so an empty result is
    // returned and the caller's checks still run on it.
    if (!result) {
      ADD_FAILURE() << result.error().message();
      return {};
    }
    // Only a normal exit carries a code. For every other way of ending, get_if gives null, and the
    // code must not be read.
    const auto* exited = std::get_if<process::Exited>(&result->termination);
    if (exited == nullptr) {
      ADD_FAILURE() << "fenwold did not exit";
      return {};
    }
    return RunResult{exited->code, std::move(result->standard_output),
                     std::move(result->standard_error)};
  }
};

// The relays stand in the order of their `--relay` options. The text ends with a line feed, so
// further sections can be appended directly.
const std::string two_relays =
    "2 relays\n"
    "\n"
    "wss://one.example\n"
    "  Read   Yes\n"
    "  Write  Yes\n"
    "\n"
    "wss://two.example\n"
    "  Read   Yes\n"
    "  Write  Yes\n";

// Begins with the blank line that parts it from the relay list, so that `two_relays +
// two_relays_details` is the whole verbose output.
const std::string two_relays_details =
    "\n"
    "Details\n"
    "  Source          cli flags · local first\n"
    "  Relay count     2\n"
    "  Publish policy  any\n";

// Kept as separate lines because the same document is expected at two depths: flush left for
// `--json`, and two spaces in under the Trace heading.
const std::string two_relays_json_lines[] = {
    "{",
    "  \"state\": \"configured\",",
    "  \"source\": \"cli flags · local first\",",
    "  \"publish_policy\": \"any\",",
    "  \"count\": 2,",
    "  \"relays\": [",
    "    {",
    "      \"url\": \"wss://one.example\",",
    "      \"read\": true,",
    "      \"write\": true",
    "    },",
    "    {",
    "      \"url\": \"wss://two.example\",",
    "      \"read\": true,",
    "      \"write\": true",
    "    }",
    "  ]",
    "}",
};

// Puts `indent` before each line and a line feed after it, the last one included: with two spaces
// the first line becomes `  {`, and with an empty indent the result is the plain JSON output.
std::string joined_lines(std::string_view indent) {
  std::string text;
  for (const std::string& line : two_relays_json_lines) {
    text += std::string(indent) + line + "\n";
  }
  return text;
}

// Having no relays is reported on standard output with exit code 3, while standard error stays
// empty. The suggested command says `relay ls`, the other spelling of the `relay list` run here.
TEST_F(RelayListTest, WithoutRelaysShowsTheNotReadyTextAndExitsThree) {
  const RunResult result = run({"relay", "list"});
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(result.standard_output,
            "Not ready yet\n"
            "\n"
            "no relays are configured for this operator session\n"
            "\n"
            "Missing\n"
            "  Relay configuration\n"
            "\n"
            "Next\n"
            "  fenwold relay ls --relay wss://relay.example.com\n");
}

// JSON still answers with a full document whose `relays` is an empty array. NDJSON writes one line
// for each relay, so with none it writes nothing, and exit code 3 is the only sign of the missing
// configuration.
TEST_F(RelayListTest, WithoutRelaysWritesTheUnconfiguredViewAndNoNdjsonLine) {
  const RunResult json = run({"--json", "relay", "ls"});
  EXPECT_EQ(json.exit_code, 3);
  EXPECT_EQ(json.standard_output,
            "{\n"
            "  \"state\": \"unconfigured\",\n"
            "  \"source\": \"defaults · local first\",\n"
            "  \"publish_policy\": \"any\",\n"
            "  \"count\": 0,\n"
            "  \"reason\": \"no relays are configured for this operator session\",\n"
            "  \"relays\": [],\n"
            "  \"actions\": [\n"
            "    \"fenwold relay ls --relay wss://relay.example.com\"\n"
            "  ]\n"
            "}\n");
  const RunResult ndjson = run({"--ndjson", "relay", "list"});
  EXPECT_EQ(ndjson.exit_code, 3);
  EXPECT_EQ(ndjson.standard_output, "");
  EXPECT_EQ(ndjson.standard_error, "");
}

TEST_F(RelayListTest, RendersTwoRelaysInEveryOutputForm) {
  struct Case {
    std::vector<std::string> options;
    std::string expected;
  };
  // Quiet leaves the list as it is, verbose adds the details, and trace adds the details and the
  // JSON document. Once JSON is chosen, by `--json` or by `--output json`, `--verbose` and
  // `--trace` change nothing in it.
  const Case cases[] = {
      {{}, two_relays},
      {{"--quiet"}, two_relays},
      {{"--verbose"}, two_relays + two_relays_details},
      {{"--trace"},
       two_relays + two_relays_details + "\nTrace\n  Command  relay ls\n" + joined_lines("  ")},
      {{"--json"}, joined_lines("")},
      {{"--json", "--verbose"}, joined_lines("")},
      {{"--output", "json", "--trace"}, joined_lines("")},
      {{"--ndjson"},
       "{\"url\":\"wss://one.example\",\"read\":true,\"write\":true}\n"
       "{\"url\":\"wss://two.example\",\"read\":true,\"write\":true}\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = run_with_two_relays(c.options);
    // Labels a failure with the first option. The case without options needs its own word, since
    // front() must not be called on an empty vector.
    const std::string form = c.options.empty() ? "human" : c.options.front();
    EXPECT_EQ(result.exit_code, 0) << form;
    EXPECT_EQ(result.standard_error, "") << form;
    EXPECT_EQ(result.standard_output, c.expected) << form;
  }
}

// Writing to a closed descriptor fails with EBADF, whose text is `Bad file descriptor`. That
// failure decides the exit code: the first case has no relays and would otherwise exit with 3, the
// second would exit with 0, and both must give 1. JSON output has its own message prefix.
TEST_F(RelayListTest, AClosedStandardOutputIsAWriteFailure) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"relay", "list"}, "failed to write output: Bad file descriptor\n"},
      {{"--relay", "wss://one.example", "relay", "list"},
       "failed to write output: Bad file descriptor\n"},
      {{"--json", "relay", "list"}, "failed to serialize json output: Bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = run_without_standard_output(c.arguments);
    EXPECT_EQ(result.exit_code, 1) << c.arguments.front();
    EXPECT_EQ(result.standard_error, c.error);
  }
}

}  // namespace
}  // namespace fenwold::e2e
