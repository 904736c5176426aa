/*
 * Pins how `preparse_output` takes the global `--output` option out of a command line and which
 * words it leaves for the parser. Each table row lists the words after the program path; the tests
 * put the program word in front, run the function against `commands::top_level_commands()`, and
 * compare either the leftover words and chosen format or the exact error text. The last test calls
 * the two matching predicates directly.
 */
#include "cli/output_preparse.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/command.hpp"

namespace fenwold::cli {
namespace {

struct PreparseCase {
  std::vector<std::string> words;                 // after the program path
  std::vector<std::string> parser_words;          // what the parser sees after it
  // Empty when no global format was taken, either because `--output` is absent or because it stays
  // in place as a subcommand's own option.
  std::optional<OutputFormat> output;
};

// Works on its own copy, so the table row stays unchanged for later use. The same word goes in
// front of input and expectation because the result keeps the program path first.
std::vector<std::string> with_program(std::vector<std::string> words) {
  words.insert(words.begin(), "fenwold");
  return words;
}

TEST(OutputPreparse, TakesTheGlobalOutputOutsideLocalContexts) {
  const PreparseCase cases[] = {
      {{"--output", "json", "doctor"}, {"doctor"}, OutputFormat::Json},
      {{"doctor", "--output=json"}, {"doctor"}, OutputFormat::Json},
      {{"doctor", "--output", "ndjson", "--output", "json"}, {"doctor"}, OutputFormat::Json},
      {{"doctor", "--output", "human"}, {"doctor"}, OutputFormat::Human},
      {{"status"}, {"status"}, std::nullopt},
      // The subcommand's own file option.
      {{"listing", "new", "--output", "./x.toml"},
       {"listing", "new", "--output", "./x.toml"},
       std::nullopt},
      {{"--output", "json", "listing", "new"}, {"listing", "new"}, OutputFormat::Json},
      {{"local", "export", "--output=dump.json"},
       {"local", "export", "--output=dump.json"},
       std::nullopt},
      {{"local", "backup", "--output", "b.sqlite"},
       {"local", "backup", "--output", "b.sqlite"},
       std::nullopt},
      {{"sell", "add", "tomatoes", "--output", "json"},
       {"sell", "add", "tomatoes", "--output", "json"},
       std::nullopt},
      {{"--output", "json", "sell", "add", "tomatoes"},
       {"sell", "add", "tomatoes"},
       OutputFormat::Json},
      // A value of a global option is neither a word nor `--output`.
      {{"--relay", "--output", "json", "relay", "list"},
       {"--relay", "--output", "json", "relay", "list"},
       std::nullopt},
      {{"--account", "local", "export", "--output", "json"},
       {"--account", "local", "export"},
       OutputFormat::Json},
      {{"--relay=sell", "add", "--output", "json"}, {"--relay=sell", "add"}, OutputFormat::Json},
      // Only two leading words form a context.
      {{"local", "--output", "json"}, {"local"}, OutputFormat::Json},
      {{"x", "local", "export", "--output", "json"}, {"x", "local", "export"},
       OutputFormat::Json},
  };
  for (const PreparseCase& c : cases) {
    const auto result = preparse_output(with_program(c.words), commands::top_level_commands());
    ASSERT_TRUE(result.has_value()) << result.error();
    // Comparing the whole list shows that option and value both go: `doctor --output ndjson
    // --output json` leaves only `doctor`, and the later `json` wins.
    EXPECT_EQ(result->parser_arguments, with_program(c.parser_words));
    EXPECT_EQ(result->output, c.output) << c.words.front();
  }
}

struct PreparseErrorCase {
  std::vector<std::string> words;
  std::string message;
};

// A trailing `--output` lacks a value, while `--output=` has an empty one and is refused as
// unknown. Matching is case-sensitive, so `JSON` fails too. The value holding the byte 0xff, which
// is not valid UTF-8, gets a message that does not repeat it.
TEST(OutputPreparse, RefusesAMissingOrUnknownFormat) {
  const PreparseErrorCase cases[] = {
      {{"doctor", "--output"}, "`--output` requires a value"},
      {{"--output", "yaml", "doctor"},
       "invalid value `yaml` for `--output`; expected one of: human, json, ndjson"},
      {{"doctor", "--output="},
       "invalid value `` for `--output`; expected one of: human, json, ndjson"},
      {{"doctor", "--output=JSON"},
       "invalid value `JSON` for `--output`; expected one of: human, json, ndjson"},
      {{"doctor", "--output", "js\xffon"}, "`--output` must be one of: human, json, ndjson"},
  };
  for (const PreparseErrorCase& c : cases) {
    const auto result = preparse_output(with_program(c.words), commands::top_level_commands());
    // Stops the test here on a success, since `error()` may only be read when there is no value.
    ASSERT_FALSE(result.has_value()) << c.message;
    EXPECT_EQ(result.error(), c.message);
  }
}

TEST(OutputPreparse, RecognisesLocalContextsAndGlobalValueOptions) {
  const TopLevelCommands top = commands::top_level_commands();
  EXPECT_TRUE(matches_local_output_context(top, std::vector<std::string>{"sell", "add", "x"}));
  EXPECT_FALSE(matches_local_output_context(top, std::vector<std::string>{"sell"}));
  EXPECT_FALSE(matches_local_output_context(top, std::vector<std::string>{"Sell", "add"}));
  // Names are passed without their leading dashes.
  for (const char* name : {"relay", "signer", "log-dir", "account", "env-file", "log-filter",
                           "identity-path", "sirl-executable", "pemb-executable"}) {
    EXPECT_TRUE(matches_known_global_value_option(name)) << name;
  }
  EXPECT_FALSE(matches_known_global_value_option("output"));
  EXPECT_FALSE(matches_known_global_value_option("json"));
}

}  // namespace
}  // namespace fenwold::cli
