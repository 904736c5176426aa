/*
 * Checks which commands may run under which output settings. Each case parses its words into a
 * command and hands it to check_gates together with an OutputConfig made by hand, then compares
 * the refusal's message and exit code, or expects none. A second test goes through the commands
 * that produce lists of items and expects each to accept NDJSON.
 */
#include "commands/gates.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/runtime_config.hpp"
#include "parse_support.hpp"

namespace fenwold::commands {
namespace {

using cli::OutputFormat;
using fenwold::output::OutputConfig;

// The output settings stand apart from `words`: the gate is given `output` as it is, so a case
// chooses its format or dry run there and not by adding `--json` or `--dry-run`.
struct GateCase {
  std::vector<std::string> words;
  OutputConfig output;
  std::optional<std::string> refusal;  // none when the command may run
};

constexpr OutputConfig human{.format = OutputFormat::Human, .dry_run = false};
constexpr OutputConfig json{.format = OutputFormat::Json, .dry_run = false};
constexpr OutputConfig ndjson{.format = OutputFormat::Ndjson, .dry_run = false};
constexpr OutputConfig dry_run{.format = OutputFormat::Human, .dry_run = true};
constexpr OutputConfig ndjson_dry_run{.format = OutputFormat::Ndjson, .dry_run = true};

const std::string watch_refusal =
    "`order submit --watch` only supports human output; use `order submit` and "
    "`order watch` for machine output";

// Some rows fix which message comes out when several could apply. `order submit --watch` under
// NDJSON gets the watch refusal, not the general one that plain `order submit` gets. `market
// update` with both NDJSON and dry run is refused for NDJSON. Messages use canonical words, so
// `account new` is reported as `account create` and a bare `setup` as `setup both`.
TEST(Gates, RefuseOnlyTheCombinationsACommandCannotServe) {
  const GateCase cases[] = {
      {{"order", "submit", "k", "--watch"}, json, watch_refusal},
      {{"order", "submit", "k", "--watch"}, ndjson, watch_refusal},
      {{"order", "submit", "k", "--watch"}, human, std::nullopt},
      {{"order", "submit", "k"}, json, std::nullopt},
      {{"doctor"}, ndjson, "`doctor` does not support --ndjson"},
      {{"order", "submit", "k"}, ndjson, "`order submit` does not support --ndjson"},
      {{"job", "get", "k"}, ndjson, "`job get` does not support --ndjson"},
      {{"setup", "seller"}, ndjson, "`setup seller` does not support --ndjson"},
      {{"runtime", "config", "show", "r"}, ndjson,
       "`runtime config show` does not support --ndjson"},
      {{"local", "init"}, dry_run, "`local init` does not support --dry-run yet"},
      {{"local", "export", "--format", "json", "--output", "x"}, dry_run,
       "`local export` does not support --dry-run yet"},
      {{"local", "backup", "--output", "x"}, dry_run,
       "`local backup` does not support --dry-run yet"},
      {{"setup"}, dry_run, "`setup both` does not support --dry-run yet"},
      {{"account", "new"}, dry_run, "`account create` does not support --dry-run yet"},
      {{"market", "update"}, ndjson_dry_run, "`market update` does not support --ndjson"},
      {{"runtime", "install", "r"}, dry_run, "`runtime install` does not support --dry-run yet"},
      {{"runtime", "uninstall", "r"}, dry_run,
       "`runtime uninstall` does not support --dry-run yet"},
      {{"runtime", "start", "r"}, dry_run, "`runtime start` does not support --dry-run yet"},
      {{"runtime", "stop", "r"}, dry_run, "`runtime stop` does not support --dry-run yet"},
      {{"runtime", "restart", "r"}, dry_run, "`runtime restart` does not support --dry-run yet"},
      {{"runtime", "config", "set", "r", "k", "v"}, dry_run,
       "`runtime config set` does not support --dry-run yet"},
      {{"runtime", "status", "r"}, dry_run, std::nullopt},
      {{"local", "status"}, dry_run, std::nullopt},
      {{"account", "list"}, dry_run, std::nullopt},
      {{"farm", "publish"}, dry_run, std::nullopt},
      {{"sell", "publish", "x"}, dry_run, std::nullopt},
      {{"account", "list"}, ndjson_dry_run, std::nullopt},
  };
  for (const GateCase& c : cases) {
    const CommandLine args = cli::testing::parsed(c.words);
    const auto checked = check_gates(args.command, c.output);
    if (!c.refusal) {
      EXPECT_TRUE(checked.has_value()) << args.command.display_name();
      continue;
    }
    // An ASSERT, because error() below has meaning only after a refusal. It ends the whole test,
    // so the cases after a failing one are not tried.
    ASSERT_FALSE(checked.has_value()) << *c.refusal;
    EXPECT_EQ(checked.error().message(), *c.refusal);
    // The same exit code that the parser gives for a group without a subcommand.
    EXPECT_EQ(checked.error().exit_code(), 2);
  }
}

TEST(Gates, LetEveryItemListCommandWriteNdjson) {
  // Required arguments are filled in, such as the key `k` or `--frames 1`, because the words must
  // parse before the gate can be asked.
  const std::vector<std::vector<std::string>> list_commands = {
      {"account", "list"}, {"find"},           {"job", "list"},       {"job", "watch", "k"},
      {"market", "search"}, {"order", "list"}, {"order", "watch", "k"}, {"order", "history"},
      {"relay", "list"},   {"rpc", "sessions"}, {"sync", "watch", "--frames", "1"},
  };
  for (const auto& words : list_commands) {
    const CommandLine args = cli::testing::parsed(words);
    EXPECT_TRUE(check_gates(args.command, ndjson).has_value()) << args.command.display_name();
  }
}

}  // namespace
}  // namespace fenwold::commands
