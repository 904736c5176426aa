#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_runner.hpp"

namespace fenwold::e2e {
namespace {

const std::string top_level_help =
    "fenwold - local food trade on Nostr\n"
    "\n"
    "Start here\n"
    "  setup                 Guided first-time setup for sellers and buyers\n"
    "  status                Show what is ready and what needs attention\n"
    "\n"
    "Sell from your farm\n"
    "  farm                  Set up and publish your farm\n"
    "  sell                  Create, check, and publish listings\n"
    "\n"
    "Buy from the market\n"
    "  market                Update local market data and search listings\n"
    "  order                 Create and manage order requests\n"
    "\n"
    "Accounts and settings\n"
    "  account               Create, import, and manage local accounts\n"
    "  config                Show effective configuration\n"
    "\n"
    "Advanced and troubleshooting\n"
    "  doctor                Check readiness and suggest next steps\n"
    "  local                 Manage local market data storage\n"
    "  sync                  Inspect sync status and watch updates\n"
    "  relay                 Show relay configuration\n"
    "  net                   Show network posture\n"
    "  signer                Show signer readiness\n"
    "  rpc                   Show runtime bridge status\n"
    "  sirl                  Show sirl status\n"
    "  runtime               Manage runtimes\n"
    "  job                   Inspect background jobs\n"
    "  listing               Advanced listing commands\n"
    "  find                  Advanced search command\n"
    "\n"
    "Global options\n"
    "  --output <human|json|ndjson>\n"
    "  --json\n"
    "  --ndjson\n"
    "  --dry-run\n"
    "  --no-input\n"
    "  --yes\n"
    "  --quiet\n"
    "  --verbose\n"
    "  --trace\n"
    "  --no-color\n"
    "  --account <ACCOUNT>\n"
    "  --signer <SIGNER>\n"
    "  --relay <RELAY>\n"
    "\n"
    "Examples\n"
    "  fenwold setup seller\n"
    "  fenwold market search eggs\n"
    "  fenwold sell add tomatoes\n"
    "  fenwold order create --listing sf-tomatoes --bin bin-1 --qty 2\n";

using CliTest = FenwoldTest;

TEST_F(CliTest, PrintsTheFixedHelpOnRequestWithExitZero) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--help"}, {"-h"}, {"help"}, {"--json", "--help"}}) {
    const RunResult result = run(words);
    EXPECT_EQ(result.exit_code, 0) << words.front();
    EXPECT_EQ(result.standard_output, top_level_help);
    EXPECT_EQ(result.standard_error, "");
  }
}

TEST_F(CliTest, PrintsTheFixedHelpOnStandardErrorWhenRunBare) {
  const RunResult result = run({});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(result.standard_error, top_level_help);
}

TEST_F(CliTest, PrintsItsVersion) {
  const RunResult result = run({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.standard_output, "fenwold 0.1.0\n");
  EXPECT_EQ(result.standard_error, "");
}

TEST_F(CliTest, EndsGroupHelpWithItsExamples) {
  const RunResult result = run({"order", "--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.standard_output.starts_with(
      "Create and manage order requests\n\nUsage: fenwold order [OPTIONS] <COMMAND>\n"));
  EXPECT_TRUE(result.standard_output.ends_with(
      "\n\nExamples:\n"
      "  fenwold order create --listing sf-tomatoes --bin bin-1 --qty 2\n"
      "  fenwold order view ord_demo\n"
      "  fenwold order list\n"
      "  fenwold order submit ord_demo --watch\n"
      "\n"
      "Compatibility aliases: new, get, ls.\n"))
      << result.standard_output;

  const std::string sell = run({"sell", "-h"}).standard_output;
  EXPECT_NE(sell.find("  fenwold sell add tomatoes --pack \"1 kg\" --price \"10 USD/kg\" "
                      "--stock 25\n"),
            std::string::npos);
}

TEST_F(CliTest, ShowsAGroupsHelpAsAUsageErrorWithoutASubcommand) {
  const std::string help = run({"account", "--help"}).standard_output;
  EXPECT_NE(help.find("  help           Print this message or the help of the given "
                      "subcommand(s)\n"),
            std::string::npos);
  EXPECT_EQ(usage_error({"account"}), help);

  const RunResult subcommand_help = run({"account", "help", "create"});
  EXPECT_EQ(subcommand_help.exit_code, 0);
  EXPECT_EQ(subcommand_help.standard_output, run({"account", "create", "--help"}).standard_output);
}

TEST_F(CliTest, ResolvesAliasesToTheSameCommand) {
  EXPECT_EQ(run({"relay", "ls"}).standard_output, run({"relay", "list"}).standard_output);
  EXPECT_EQ(run({"order", "get", "ord_1"}).standard_output,
            run({"order", "view", "ord_1"}).standard_output);
  EXPECT_EQ(run({"job", "ls"}).standard_output, run({"job", "list"}).standard_output);
  EXPECT_EQ(run({"order", "new", "--qty", "2"}).standard_error,
            run({"order", "create", "--qty", "2"}).standard_error);
  const std::pair<std::vector<std::string>, std::vector<std::string>> same[] = {
      {{"farm", "status", "--json"}, {"farm", "check", "--json"}},
      {{"farm", "get", "--json"}, {"farm", "show", "--json"}},
      {{"setup", "--json"}, {"setup", "both", "--json"}},
  };
  for (const auto& [alias, canonical] : same) {
    const RunResult aliased = run(alias);
    EXPECT_EQ(aliased.exit_code, 3) << alias[1];
    EXPECT_EQ(aliased.standard_output, run(canonical).standard_output);
  }
}

struct OutputCase {
  std::vector<std::string> words;
  std::string standard_error;
  int exit_code;
};

TEST_F(CliTest, PreparsesTheGlobalOutputOption) {
  const std::string doctor_ndjson = "`doctor` does not support --ndjson\n";
  const OutputCase cases[] = {
      {{"--output", "ndjson", "doctor"}, doctor_ndjson, 2},
      {{"doctor", "--output=ndjson"}, doctor_ndjson, 2},
      {{"status", "--output", "json", "--output", "ndjson"}, "`status` does not support --ndjson\n",
       2},
      {{"--output", "ndjson", "listing", "new", "--output", "./x.toml"},
       "`listing new` does not support --ndjson\n", 2},
      {{"--ndjson", "local", "export", "--output=dump.json", "--format", "json"},
       "`local export` does not support --ndjson\n", 2},
      {{"--output", "ndjson", "sell", "add", "tomatoes"},
       "`sell add` does not support --ndjson\n", 2},
      {{"--output", "json", "--json", "doctor"},
       "flags --output, --json, and --ndjson cannot be used together\n", 2},
  };
  for (const OutputCase& c : cases) {
    const RunResult result = run(c.words);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.standard_error;
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, c.standard_error);
  }
  for (const auto& words : {std::vector<std::string>{"--output", "json", "status"},
                            std::vector<std::string>{"status", "--output", "ndjson", "--output",
                                                     "json"}}) {
    const RunResult result = run(words);
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_TRUE(result.standard_output.starts_with("{\n  \"state\": \"unconfigured\",\n"))
        << result.standard_output;
  }
  // The subcommand's own file option stays with it.
  const RunResult drafted = run({"listing", "new", "--output", "./x.toml"},
                                {{"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}});
  EXPECT_EQ(drafted.exit_code, 0) << drafted.standard_error;
  EXPECT_TRUE(std::filesystem::exists(work() / "x.toml"));
}

TEST_F(CliTest, RefusesAMissingOrUnknownOutputFormat) {
  const std::string usage =
      "\n\nUsage: fenwold [OPTIONS] <COMMAND>\n\nFor more information, try '--help'.\n";
  EXPECT_EQ(usage_error({"--output", "yaml", "doctor"}),
            "error: invalid value `yaml` for `--output`; expected one of: human, json, ndjson" +
                usage);
  EXPECT_EQ(usage_error({"doctor", "--output"}), "error: `--output` requires a value" + usage);
  EXPECT_EQ(usage_error({"doctor", "--output="}),
            "error: invalid value `` for `--output`; expected one of: human, json, ndjson" +
                usage);
  EXPECT_EQ(usage_error({"sell", "add", "tomatoes", "--output", "json"}),
            "error: unexpected argument '--output' found\n\n"
            "Usage: fenwold sell add [OPTIONS] <PRODUCT>\n\n"
            "For more information, try '--help'.\n");
  // The value of `--relay` is never taken for the format.
  EXPECT_TRUE(usage_error({"--relay", "--output", "json", "relay", "list"})
                  .starts_with("error: unrecognized subcommand 'json'\n"));
}

TEST_F(CliTest, RefusesWatchingASubmissionWithMachineOutput) {
  const std::string refusal =
      "`order submit --watch` only supports human output; use `order submit` and "
      "`order watch` for machine output";
  expect_refusal({"--json", "order", "submit", "ord_1", "--watch"}, refusal);
  expect_refusal({"order", "submit", "ord_1", "--watch", "--output", "ndjson"}, refusal);
  EXPECT_EQ(run({"order", "submit", "ord_1", "--json"}).exit_code, 0);
  EXPECT_EQ(run({"order", "submit", "ord_1", "--watch"}).standard_output.substr(0, 10),
            "Not found\n");
}

TEST_F(CliTest, RefusesNdjsonForCommandsWithoutAnItemList) {
  expect_refusal({"--ndjson", "doctor"}, "`doctor` does not support --ndjson");
  expect_refusal({"job", "get", "job-1", "--ndjson"}, "`job get` does not support --ndjson");
  expect_refusal({"doctor"}, "`doctor` does not support --ndjson",
                 {{"FENWOLD_OUTPUT", " NDJSON "}});
  expect_refusal({"--dry-run", "--ndjson", "market", "update"},
                 "`market update` does not support --ndjson");
  const RunResult relays = run({"--ndjson", "relay", "list"});
  EXPECT_EQ(relays.exit_code, 3);
  EXPECT_EQ(relays.standard_output, "");
  const RunResult watch = run({"--ndjson", "sync", "watch", "--frames", "2", "--interval-ms", "0"});
  EXPECT_EQ(watch.exit_code, 3);
  EXPECT_EQ(std::count(watch.standard_output.begin(), watch.standard_output.end(), '\n'), 2);
  EXPECT_EQ(run({"--ndjson", "job", "list"}).exit_code, 3);  // no bearer token
}

// `job list` is traced as `job ls`, by either word.
TEST_F(CliTest, TheTraceNamesJobListByItsShortWord) {
  for (const std::string word : {"ls", "list"}) {
    const RunResult listed = run({"--trace", "job", word});
    EXPECT_EQ(listed.exit_code, 3);  // no bearer token
    EXPECT_NE(listed.standard_output.find("\nTrace\n  Command  job ls\n"), std::string::npos)
        << listed.standard_output;
  }
}

TEST_F(CliTest, RefusesDryRunForCommandsWithoutOne) {
  expect_refusal({"--dry-run", "local", "init"}, "`local init` does not support --dry-run yet");
  expect_refusal({"local", "backup", "--output", "b.sqlite", "--dry-run"},
                 "`local backup` does not support --dry-run yet");
  expect_refusal({"setup", "seller", "--dry-run"},
                 "`setup seller` does not support --dry-run yet");
  const RunResult status = run({"--dry-run", "local", "status"});
  EXPECT_EQ(status.exit_code, 3);
  EXPECT_EQ(status.standard_error, "");
  // The gate lets the publishing commands through: the missing draft stops it.
  EXPECT_EQ(run({"--dry-run", "sell", "publish", "./listing.toml"}).standard_error,
            "failed to write output: No such file or directory\n");
}

TEST_F(CliTest, RefusesABadOutputVariable) {
  expect_refusal({"status"}, "FENWOLD_OUTPUT must be `human`, `json`, or `ndjson`, got `yaml`",
                 {{"FENWOLD_OUTPUT", "YAML"}});
  // A flag wins and the variable is not read.
  const RunResult flagged = run({"--json", "status"}, {{"FENWOLD_OUTPUT", "YAML"}});
  EXPECT_EQ(flagged.standard_error, "");
  EXPECT_TRUE(flagged.standard_output.starts_with("{\n")) << flagged.standard_output;
}

TEST_F(CliTest, EndsEveryUsageErrorWithExitTwoAndNothingOnStandardOutput) {
  EXPECT_EQ(usage_error({"order", "create", "--qty", "4294967296"}),
            "error: invalid value '4294967296' for '--qty <BIN_COUNT>': expected a whole "
            "number from 0 to 4294967295\n\n"
            "Usage: fenwold order create [OPTIONS]\n\n"
            "For more information, try '--help'.\n");
  EXPECT_EQ(usage_error({"setup", "Seller"}),
            "error: invalid value 'Seller' for '[ROLE]'\n"
            "  [possible values: seller, buyer, both]\n\n"
            "Usage: fenwold setup [OPTIONS] [ROLE]\n\n"
            "For more information, try '--help'.\n");
  for (const std::vector<std::string>& words : {
           std::vector<std::string>{"acc"},
           {"account", "import"},
           {"account", "import", "id.json", "--default", "--default"},
           {"job", "get", "a", "b"},
           {"farm", "setup", "--name", "n", "--location", "l", "--delivery", "x"},
           {"local", "export", "--format", "human", "--output", "x"},
           {"sync", "watch"},
           {"runtime", "config", "set", "fenwoldd", "key"},
           {"--non-interactive", "status", "--no-input"},
       }) {
    EXPECT_TRUE(usage_error(words).starts_with("error: ")) << words.back();
  }
  EXPECT_EQ(run({"order", "create", "--qty", "4294967295"}).standard_error,
            "`--qty` requires `--bin` when creating an order draft\n");
}

}  // namespace
}  // namespace fenwold::e2e
