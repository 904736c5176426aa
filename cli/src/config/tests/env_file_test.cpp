/*
 * Covers the env file from choosing and reading it to looking values up in it. parse_env_file
 * turns text into EnvFileValues or names the first bad line, and env_value_entry then searches the
 * process environment before those values. The lookup tests build the map by hand, so they do not
 * depend on the parser. parse_bool_env is checked last, as the step that turns a found word into a
 * flag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fake_environment.hpp"
#include "config/env_file.hpp"
#include "config/env_lookup.hpp"

namespace fenwold::config {
namespace {

using testing::FakeEnvironment;

struct ParseCase {
  std::string text;
  EnvFileValues values;
  std::string error;  // empty when the parse succeeds
};

TEST(ParseEnvFile, ReadsKeyValueLinesAndNamesTheFirstBadLine) {
  const std::string prefix = "invalid env file dir/.env line ";
  const ParseCase cases[] = {
      {"", {}, ""},
      {"# only comments\n\n   # indented comment\n\t\n", {}, ""},
      {"FENWOLD_OUTPUT=json\r\nFENWOLD_SIGNER = sirl \r\n",
       {{"FENWOLD_OUTPUT", "json"}, {"FENWOLD_SIGNER", "sirl"}}, ""},
      {"FENWOLD_ACCOUNT=\"  main  \"", {{"FENWOLD_ACCOUNT", "  main  "}}, ""},
      {"FENWOLD_ACCOUNT='x'", {{"FENWOLD_ACCOUNT", "x"}}, ""},
      {"FENWOLD_ACCOUNT=\"x'", {{"FENWOLD_ACCOUNT", "\"x'"}}, ""},
      {"FENWOLD_ACCOUNT=\"", {{"FENWOLD_ACCOUNT", "\""}}, ""},
      {"FENWOLD_ACCOUNT=", {{"FENWOLD_ACCOUNT", ""}}, ""},
      {"FENWOLD_RPC_URL=http://h/?a=b&c=d", {{"FENWOLD_RPC_URL", "http://h/?a=b&c=d"}}, ""},
      {"FENWOLD_ACCOUNT=a\nFENWOLD_ACCOUNT=b\n", {{"FENWOLD_ACCOUNT", "b"}}, ""},
      {"FENWOLD_ACCOUNT=a # not a comment", {{"FENWOLD_ACCOUNT", "a # not a comment"}}, ""},
      {"\n# c\nFENWOLD_OUTPUT json\n", {}, prefix + "3: expected KEY=VALUE"},
      {"  = value", {}, prefix + "1: empty key"},
      {"fenwold_output=json", {}, prefix + "1: unknown environment variable `fenwold_output`"},
      {"FENWOLD_OUTPUT=json\nexport FENWOLD_SIGNER=sirl", {},
       prefix + "2: unknown environment variable `export FENWOLD_SIGNER`"},
      {"FENWOLD_ENV_FILE=other", {}, prefix + "1: unknown environment variable `FENWOLD_ENV_FILE`"},
      {"\xEF\xBB\xBF" "FENWOLD_OUTPUT=json", {},
       prefix + "1: unknown environment variable `\xEF\xBB\xBF" "FENWOLD_OUTPUT`"},
  };
  for (const ParseCase& c : cases) {
    const auto values = parse_env_file(c.text, "dir/.env");
    if (c.error.empty()) {
      ASSERT_TRUE(values.has_value()) << c.text << ": " << values.error().message();
      EXPECT_EQ(*values, c.values) << c.text;
    } else {
      ASSERT_FALSE(values.has_value()) << c.text;
      EXPECT_EQ(values.error().message(), c.error);
      EXPECT_EQ(values.error().exit_code(), 2);
    }
  }
}

// The parser checks names and not values: `1` is no valid output format or url, yet it is accepted
// for each name here.
TEST(ParseEnvFile, AcceptsEachOfTheTwentyNames) {
  const char* names[] = {
      "FENWOLD_OUTPUT", "FENWOLD_SIGNER", "FENWOLD_RELAYS", "FENWOLD_LOG_DIR",
      "FENWOLD_ACCOUNT", "FENWOLD_RPC_URL", "FENWOLD_LOG_FILTER", "FENWOLD_LOG_STDOUT",
      "FENWOLD_PEMB_ENABLED", "FENWOLD_IDENTITY_PATH", "FENWOLD_SIRL_EXECUTABLE",
      "FENWOLD_PEMB_EXECUTABLE", "FENWOLD_RPC_BEARER_TOKEN", "FENWOLD_CLI_PATHS_PROFILE",
      "FENWOLD_CLI_LOGGING_FILTER", "FENWOLD_CLI_LOGGING_STDOUT",
      "FENWOLD_CLI_LOGGING_OUTPUT_DIR", "FENWOLD_ACCOUNT_SECRET_BACKEND",
      "FENWOLD_ACCOUNT_SECRET_FALLBACK", "FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT"};
  std::string text;
  for (const char* name : names) {
    text += std::string(name) + "=1\n";
  }
  const auto values = parse_env_file(text, ".env");
  ASSERT_TRUE(values.has_value()) << values.error().message();
  // The size also shows that no name was dropped or folded into another.
  EXPECT_EQ(values->size(), 20u);
}

TEST(ReadEnvFile, ReportsFilesThatCannotBeRead) {
  // Unlike a missing configuration file, which counts as no file, a missing env file is an error.
  const auto missing = read_env_file("/nonexistent/.env");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(),
            "failed to read env file /nonexistent/.env: No such file or directory");
  const auto folder = read_env_file("/");
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error().message(), "failed to read env file /: Is a directory");
}

TEST(ChooseEnvFile, TakesTheFlagThenTheVariableEvenWhenEmpty) {
  // An empty variable is still set, so it gives an empty path and not nullopt. With the flag
  // present the variable is ignored.
  const FakeEnvironment named(FakeEnvironment::Variables{{"FENWOLD_ENV_FILE", ""}});
  EXPECT_EQ(choose_env_file(std::filesystem::path("flag.env"), named),
            std::filesystem::path("flag.env"));
  EXPECT_EQ(choose_env_file(std::nullopt, named), std::filesystem::path(""));
}

TEST(EnvValueEntry, LooksInTheProcessForEveryNameBeforeTheEnvFile) {
  const FakeEnvironment environment(FakeEnvironment::Variables{
      {"FENWOLD_LOG_FILTER", "debug"}, {"FENWOLD_ACCOUNT", ""}});
  const EnvFileValues file{{"FENWOLD_CLI_LOGGING_FILTER", "warn"},
                           {"FENWOLD_ACCOUNT", "from-file"},
                           {"FENWOLD_RPC_BEARER_TOKEN", "t"}};
  // The env file holds the name listed first and the process the one listed second. The process
  // still wins, and the entry's key tells which name matched.
  const auto filter =
      env_value_entry(environment, {"FENWOLD_CLI_LOGGING_FILTER", "FENWOLD_LOG_FILTER"}, file);
  ASSERT_TRUE(filter.has_value());
  EXPECT_EQ(filter->key, "FENWOLD_LOG_FILTER");
  EXPECT_EQ(filter->value, "debug");
  // An empty process value counts as found, so it hides `from-file`.
  const auto account = env_value_entry(environment, {"FENWOLD_ACCOUNT"}, file);
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->value, "");
  const auto token = env_value_entry(environment, {"FENWOLD_RPC_BEARER_TOKEN"}, file);
  ASSERT_TRUE(token.has_value());
  EXPECT_EQ(token->value, "t");
  EXPECT_FALSE(env_value_entry(environment, {"FENWOLD_SIGNER"}, file).has_value());

  // The path lookup takes a single name and reports the layer as `source`, the prefix seen in
  // strings such as `env_file:FENWOLD_CLI_PATHS_PROFILE`.
  const auto profile = path_env_value_entry(
      environment, EnvFileValues{{"FENWOLD_CLI_PATHS_PROFILE", "repo_local"}},
      "FENWOLD_CLI_PATHS_PROFILE");
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->source, "env_file");
}

TEST(ParseBoolEnv, ReadsTheEightWords) {
  for (const char* word : {"1", "true", " YES ", "On"}) {
    // Comparing the whole result with a bool is false for an error too, so a refused word fails
    // here without a separate check.
    EXPECT_EQ(parse_bool_env("X", word), true) << word;
  }
  for (const char* word : {"0", "FALSE", "no", "off\t"}) {
    EXPECT_EQ(parse_bool_env("X", word), false) << word;
  }
  // Each pair holds the input and the form quoted in the message, which is trimmed and in lower
  // case: ` Maybe ` is reported as `maybe`. An empty word is refused and does not count as false.
  for (const auto& [word, quoted] :
       {std::pair{"y", "y"}, std::pair{"", ""}, std::pair{" Maybe ", "maybe"}}) {
    const auto parsed = parse_bool_env("FENWOLD_PEMB_ENABLED", word);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().message(),
              std::string("FENWOLD_PEMB_ENABLED must be a boolean value, got `") + quoted + "`");
  }
}

}  // namespace
}  // namespace fenwold::config
