/*
 * Compares the help text that the parser produces with literal pages, down to spacing and order.
 * The text is obtained by parsing the words with `--help` added, which ends the parse with the
 * page in its error value. The rows of the global options are kept in one constant, since they
 * close the option list of each page that is compared in full.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parse_support.hpp"

namespace fenwold::cli {
namespace {

// The 22 global options in tree order, then the help row. The widest form, `--pemb-executable
// <PEMB_EXECUTABLE>`, is 41 characters with its indent, and the texts on the right start two
// spaces after it, behind 43 characters.
constexpr std::string_view global_option_rows =
    "      --json\n"
    "      --ndjson\n"
    "      --env-file <ENV_FILE>\n"
    "      --quiet\n"
    "      --verbose\n"
    "      --trace\n"
    "      --dry-run\n"
    "      --no-color\n"
    "      --no-input                           [aliases: --non-interactive]\n"
    "      --yes\n"
    "      --log-filter <LOG_FILTER>\n"
    "      --log-dir <LOG_DIR>\n"
    "      --log-stdout\n"
    "      --no-log-stdout\n"
    "      --account <ACCOUNT>\n"
    "      --identity-path <IDENTITY_PATH>\n"
    "      --signer <SIGNER>\n"
    "      --relay <RELAY>\n"
    "      --sirl-executable <SIRL_EXECUTABLE>\n"
    "      --pemb-enabled\n"
    "      --no-pemb-enabled\n"
    "      --pemb-executable <PEMB_EXECUTABLE>\n"
    "  -h, --help                               Print help\n";

std::string help_of(std::vector<std::string> words) {
  words.emplace_back("--help");
  auto args = testing::parse_words(std::move(words));
  // A help request must not yield a command. If it does, this check fails and the empty string
  // below keeps error() from being read on a success.
  EXPECT_FALSE(args.has_value());
  return args ? std::string() : args.error().text;
}

TEST(HelpPage, ListsALeafsArgumentsWithDefaultsAndValueWords) {
  EXPECT_EQ(help_of({"setup"}),
            "Guided first-time setup for sellers and buyers\n"
            "\n"
            "Usage: fenwold setup [OPTIONS] [ROLE]\n"
            "\n"
            "Arguments:\n"
            "  [ROLE]  [default: both] [possible values: seller, buyer, both]\n"
            "\n"
            "Options:\n" +
                std::string(global_option_rows) +
                "\n"
                "Examples:\n"
                "  fenwold setup seller\n"
                "  fenwold setup buyer\n"
                "  fenwold setup both\n"
                "\n"
                "This workflow layer sits on top of the existing account, local, and farm "
                "commands.\n"
                "Use `fenwold account create` or `fenwold account select` explicitly when "
                "no actor is resolved.\n");
}

// `runtime config` has no description, so its page opens with the usage line, and `show` and `set`
// stand as bare words.
TEST(HelpPage, ListsAGroupsSubcommandsAndItsHelpSubcommand) {
  EXPECT_EQ(help_of({"runtime", "config"}),
            "Usage: fenwold runtime config [OPTIONS] <COMMAND>\n"
            "\n"
            "Commands:\n"
            "  show\n"
            "  set\n"
            "  help  Print this message or the help of the given subcommand(s)\n"
            "\n"
            "Options:\n" +
                std::string(global_option_rows));
}

TEST(HelpPage, PutsTheCommandsOwnOptionsBeforeTheGlobalOnes) {
  const std::string page = help_of({"order", "watch"});
  // The prefix stops at `--json`, the first global row, which is enough to prove the order. The
  // default of `--interval-ms` sits in the shared column: 33 characters of option and 10 spaces
  // make 43.
  EXPECT_TRUE(page.starts_with("Watch a submitted order\n\n"
                               "Usage: fenwold order watch [OPTIONS] <KEY>\n\n"
                               "Arguments:\n"
                               "  <KEY>\n\n"
                               "Options:\n"
                               "      --frames <FRAMES>\n"
                               "      --interval-ms <INTERVAL_MS>          [default: 1000]\n"
                               "      --json\n"))
      << page;
  EXPECT_NE(help_of({"farm", "init"})
                .find("      --delivery <DELIVERY_METHOD>         [aliases: --delivery-method]\n"),
            std::string::npos);
}

TEST(HelpPage, NeverListsTheHiddenFieldAlias) {
  const std::string page = help_of({"farm", "set"});
  // Shows first that the page lists the field words at all; otherwise the search for the hidden
  // spelling would also pass on an empty page.
  EXPECT_NE(page.find("[possible values: name, display_name, about,"), std::string::npos);
  EXPECT_EQ(page.find("display-name"), std::string::npos);
}

}  // namespace
}  // namespace fenwold::cli
