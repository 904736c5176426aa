/*
 * Drives the command-line parser from words to result: the command chosen, the values in its
 * argument record, the global options, and the text, exit code and stream when parsing ends
 * without a command. Most tests go through the helpers of parse_support, where parsed() yields a
 * command line and usage_error() the message of a refused one, while group_of() and chosen() pick
 * the family and the command out of it. The last test calls the number reader directly, to reach
 * inputs and limits more easily than through an option.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_args.hpp"
#include "cli/value_conversion.hpp"
#include "parse_support.hpp"

namespace fenwold::cli {
namespace {

using testing::chosen;
using testing::group_of;
using testing::parsed;
using testing::parse_words;
using testing::usage_error;

struct AliasCase {
  std::vector<std::string> words;
  std::string display_name;
};

// An alias is resolved while parsing, so the display name has the canonical word whatever was
// typed. `setup` is the exception in form: its role argument is part of the name, and leaving it
// out gives `setup both`.
TEST(Parse, SelectsCommandsByCanonicalWordOrVisibleAlias) {
  const AliasCase cases[] = {
      {{"account", "create"}, "account create"}, {{"account", "new"}, "account create"},
      {{"account", "whoami"}, "account view"},   {{"account", "ls"}, "account list"},
      {{"account", "use", "x"}, "account select"}, {{"farm", "status"}, "farm check"},
      {{"farm", "get"}, "farm show"},            {{"order", "new"}, "order create"},
      {{"order", "get", "k"}, "order view"},     {{"order", "ls"}, "order list"},
      {{"job", "ls"}, "job list"},               {{"relay", "ls"}, "relay list"},
      {{"setup"}, "setup both"},                 {{"setup", "seller"}, "setup seller"},
      {{"runtime", "config", "show", "fenwoldd"}, "runtime config show"},
  };
  for (const AliasCase& c : cases) {
    EXPECT_EQ(parsed(c.words).command.display_name(), c.display_name);
  }
}

// The trace names the command that ran off its declarations' words, even
// where two commands share a result.
TEST(Parse, NamesTheCommandThatRanForTheTrace) {
  struct Case {
    std::vector<std::string> words;
    std::string traced;
  };
  // The traced name is fixed per command and need not be the canonical one: both `job ls` and `job
  // list` trace as `job ls`, yet `account ls` traces as `account list`. A flag can matter too, as
  // `order submit --watch` has a name of its own, while the role of `setup` is dropped.
  const Case cases[] = {
      {{"job", "ls"}, "job ls"},
      {{"job", "list"}, "job ls"},
      {{"relay", "list"}, "relay ls"},
      {{"account", "ls"}, "account list"},
      {{"listing", "publish", "l.toml"}, "listing publish"},
      {{"listing", "update", "l.toml"}, "listing update"},
      {{"--dry-run", "listing", "archive", "l.toml", "--print-job", "--print-event"},
       "listing archive"},
      {{"sell", "update", "l.toml"}, "sell update"},
      {{"sell", "pause", "l.toml"}, "sell pause"},
      {{"sell", "reprice", "l.toml", "5 usd/kg"}, "sell reprice"},
      {{"sell", "restock", "l.toml", "40"}, "sell restock"},
      {{"order", "submit", "k"}, "order submit"},
      {{"order", "submit", "k", "--watch"}, "order submit --watch"},
      {{"farm", "init"}, "farm init"},
      {{"farm", "setup", "--name", "Hill", "--location", "Valley"}, "farm setup"},
      {{"runtime", "config", "set", "fenwoldd", "k", "v"}, "runtime config set"},
      {{"setup", "seller"}, "setup"},
      {{"doctor"}, "doctor"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parsed(c.words).command.name().traced_name(), c.traced) << c.traced;
  }
  // Messages name the same commands by their canonical words.
  EXPECT_EQ(parsed({"order", "submit", "k", "--watch"}).command.display_name(), "order submit");
  EXPECT_EQ(parsed({"job", "ls"}).command.display_name(), "job list");
}

TEST(Parse, FillsAccountImportFromItsPathAndFlag) {
  const commands::CommandLine args = parsed({"account", "import", "./identity.json", "--default"});
  const auto& import = chosen<commands::account::AccountCommand::Import>(
      group_of<commands::account::AccountArgs>(args));
  EXPECT_EQ(import.args.path, Path("./identity.json"));
  // The member ends in an underscore because `default` is a C++ keyword.
  EXPECT_TRUE(import.args.default_);
  // Without the flag the member is plainly false; a flag has no absent state here.
  EXPECT_FALSE(chosen<commands::account::AccountCommand::Import>(
                   group_of<commands::account::AccountArgs>(parsed({"account", "import", "p"})))
                   .args.default_);
}

// The query takes any number of words, including none, and keeps them as separate strings in the
// order typed.
TEST(Parse, CollectsQueryWordsInOrderAndAcceptsNone) {
  EXPECT_TRUE(group_of<FindArgs>(parsed({"find"})).query.empty());
  EXPECT_EQ(group_of<FindArgs>(parsed({"find", "fresh", "eggs"})).query,
            (std::vector<std::string>{"fresh", "eggs"}));
  const auto& search = chosen<commands::market::MarketCommand::Search>(
      group_of<commands::market::MarketArgs>(parsed({"market", "search", "a", "b"})));
  EXPECT_EQ(search.args.query, (std::vector<std::string>{"a", "b"}));
}

// `display-name` selects the same field as `display_name`, though the help page lists only the
// latter. The words after the field are kept apart, so `Green Acres` typed as two words arrives as
// two strings.
TEST(Parse, ReadsFarmSetFieldByWordOrHiddenAlias) {
  const auto& set = chosen<commands::farm::FarmCommand::Set>(group_of<commands::farm::FarmArgs>(
      parsed({"farm", "set", "display-name", "Green", "Acres"})));
  EXPECT_EQ(set.args.field, FarmFieldArg::DisplayName);
  EXPECT_EQ(set.args.value, (std::vector<std::string>{"Green", "Acres"}));
  EXPECT_FALSE(set.args.scope.has_value());

  // The open-ended value list must not swallow an option: `--scope workspace` is read as the
  // scope, and the list stays empty, which is accepted.
  const auto& delivery =
      chosen<commands::farm::FarmCommand::Set>(group_of<commands::farm::FarmArgs>(
          parsed({"farm", "set", "delivery", "--scope", "workspace"})));
  EXPECT_EQ(delivery.args.field, FarmFieldArg::Delivery);
  EXPECT_TRUE(delivery.args.value.empty());
  EXPECT_EQ(delivery.args.scope, FarmScope::Workspace);
}

// `farm init` takes `--delivery` and its alias `--delivery-method`, both filling the same member.
// `farm setup` has no `--delivery`, so the shorter spelling is an error there, and its method is
// `pickup` when none is given.
TEST(Parse, NamesFarmDeliveryDifferentlyForInitAndSetup) {
  for (const char* option : {"--delivery", "--delivery-method"}) {
    const auto& init = chosen<commands::farm::FarmCommand::Init>(
        group_of<commands::farm::FarmArgs>(parsed({"farm", "init", option, "shipping"})));
    EXPECT_EQ(init.args.delivery_method, "shipping") << option;
  }
  const auto& setup = chosen<commands::farm::FarmCommand::Setup>(group_of<commands::farm::FarmArgs>(
      parsed({"farm", "setup", "--name", "Acres", "--location", "Here"})));
  EXPECT_EQ(setup.args.name, "Acres");
  EXPECT_EQ(setup.args.location, "Here");
  EXPECT_EQ(setup.args.delivery_method, "pickup");
  EXPECT_EQ(usage_error({"farm", "setup", "--name", "a", "--location", "b", "--delivery", "x"}),
            "unexpected argument '--delivery' found");
}

TEST(Parse, GivesWatchCommandsTheirIntervalDefault) {
  const auto& job = chosen<commands::job::JobCommand::Watch>(
      group_of<commands::job::JobArgs>(parsed({"job", "watch", "k"})));
  EXPECT_EQ(job.args.key, "k");
  // For `job watch` the frame count is optional and stays absent, which is distinct from a count
  // of 0. The interval is never absent, because its default is filled in during parsing.
  EXPECT_FALSE(job.args.frames.has_value());
  EXPECT_EQ(job.args.interval_ms, 1000u);

  // An explicit 0 must survive as 0 and not be mistaken for an interval left unset, which would
  // turn it into 1000.
  const auto& order =
      chosen<commands::order::OrderCommand::Watch>(group_of<commands::order::OrderArgs>(
          parsed({"order", "watch", "k", "--frames", "5", "--interval-ms", "0"})));
  EXPECT_EQ(order.args.frames, 5u);
  EXPECT_EQ(order.args.interval_ms, 0u);

  // `--frames` is given because `sync watch` declares it as required.
  const auto& sync = chosen<commands::sync::SyncCommand::Watch>(
      group_of<commands::sync::SyncArgs>(parsed({"sync", "watch", "--frames", "3"})));
  EXPECT_EQ(sync.args.frames, 3u);
  EXPECT_EQ(sync.args.interval_ms, 1000u);
}

TEST(Parse, KeepsOrderQuantityWithinUnsigned32Bits) {
  // Goes through the whole parser, so the limit is tested as the option applies it. The option is
  // `--qty`, while the member it fills is bin_count and the messages show BIN_COUNT.
  const auto quantity = [](const std::string& value) {
    return chosen<commands::order::OrderCommand::Create>(
               group_of<commands::order::OrderArgs>(parsed({"order", "create", "--qty", value})))
        .args.bin_count;
  };
  // Both ends of the range are accepted: 0, and 4294967295, which is 2^32 - 1. One more,
  // 4294967296, must be refused; cut down to 32 bits it would become 0. A leading plus sign is
  // allowed.
  EXPECT_EQ(quantity("0"), 0u);
  EXPECT_EQ(quantity("4294967295"), 4294967295u);
  EXPECT_EQ(quantity("+12"), 12u);
  EXPECT_EQ(usage_error({"order", "create", "--qty", "4294967296"}),
            "invalid value '4294967296' for '--qty <BIN_COUNT>': expected a whole number "
            "from 0 to 4294967295");
  EXPECT_EQ(usage_error({"order", "create", "--qty", "two"}),
            "invalid value 'two' for '--qty <BIN_COUNT>': expected a whole number from 0 "
            "to 4294967295");
  EXPECT_EQ(usage_error({"order", "create", "--bin-id", "b"}),
            "unexpected argument '--bin-id' found");
}

// An option that was not given has to stay distinguishable from one given an empty value, so these
// members are checked for presence. The `||` chains fail as soon as one of the members holds
// something.
TEST(Parse, LeavesUnsetOptionsAbsent) {
  const auto& submit = chosen<commands::order::OrderCommand::Submit>(
      group_of<commands::order::OrderArgs>(parsed({"order", "submit", "k"})));
  EXPECT_EQ(submit.args.key, "k");
  EXPECT_FALSE(submit.args.watch);
  EXPECT_FALSE(submit.args.idempotency_key || submit.args.signer_session_id);

  const auto& listing_new = chosen<commands::listing::ListingCommand::New>(
      group_of<commands::listing::ListingArgs>(parsed({"listing", "new"})));
  EXPECT_FALSE(listing_new.args.output || listing_new.args.key || listing_new.args.title ||
               listing_new.args.label);

  const auto& add = chosen<commands::sell::SellCommand::Add>(
      group_of<commands::sell::SellArgs>(parsed({"sell", "add", "tomatoes"})));
  EXPECT_EQ(add.args.product, "tomatoes");
  EXPECT_FALSE(add.args.file || add.args.price_expr || add.args.stock);
}

// `--instance main` stands between the positionals. The option takes `main` as its value, so
// `port` is still the second positional and lands in `key`, with `7070` in `value`.
TEST(Parse, ReadsRuntimeConfigSetPositionalsAroundTheInstanceOption) {
  const auto& runtime = group_of<commands::runtime::RuntimeArgs>(
      parsed({"runtime", "config", "set", "fenwoldd", "--instance", "main", "port", "7070"}));
  const auto& config = chosen<commands::runtime::RuntimeCommand::Config>(runtime);
  // get_if yields a null pointer when another subcommand is held, and the assertion stops the test
  // before it is dereferenced.
  const auto* set = std::get_if<commands::runtime::RuntimeConfigArgs::Set>(&config.args.value);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->args.runtime, "fenwoldd");
  EXPECT_EQ(set->args.instance, "main");
  EXPECT_EQ(set->args.key, "port");
  EXPECT_EQ(set->args.value, "7070");

  const auto& status = chosen<commands::runtime::RuntimeCommand::Status>(
      group_of<commands::runtime::RuntimeArgs>(parsed({"runtime", "status", "fenwoldd"})));
  EXPECT_FALSE(status.args.instance.has_value());
}

// The first `--relay` is an option and the later bare `relay` is the command word. Global options
// are accepted before, between and after the command words, and a repeated `--relay` adds to the
// list in typed order, in either the separate or the `=` form. `--non-interactive` is an alias
// that sets no_input.
TEST(Parse, AcceptsGlobalOptionsBeforeAndAfterTheCommandWords) {
  const commands::CommandLine args = parsed({"--relay", "wss://a", "relay", "--non-interactive", "list",
                               "--relay=wss://b", "--account", "main", "--dry-run"});
  EXPECT_EQ(args.relay, (std::vector<std::string>{"wss://a", "wss://b"}));
  EXPECT_TRUE(args.no_input);
  EXPECT_TRUE(args.dry_run);
  EXPECT_EQ(args.account, "main");
  EXPECT_FALSE(args.json || args.quiet || args.yes);
  EXPECT_EQ(args.command.display_name(), "relay list");
}

TEST(Parse, TreatsEveryWordAfterADoubleHyphenAsPositional) {
  EXPECT_EQ(group_of<FindArgs>(parsed({"find", "--", "--json", "-x"})).query,
            (std::vector<std::string>{"--json", "-x"}));
  // The word has to be kept from the global option as well as added to the query: after `--`,
  // `--json` no longer switches the output format.
  EXPECT_FALSE(parsed({"find", "--", "--json"}).json);
}

TEST(Parse, KeepsPathBytesAndRefusesInvalidText) {
  // A path keeps its bytes even if they are not valid UTF-8. The hex escape ends at the dot; a hex
  // digit right after it would be read as part of the escape.
  const auto& show = chosen<commands::sell::SellCommand::Show>(
      group_of<commands::sell::SellArgs>(parsed({"sell", "show", "dr\xff.toml"})));
  EXPECT_EQ(show.args.file.string(), "dr\xff.toml");
  // A selector is text, so the same byte is refused. The message itself stays valid UTF-8, because
  // the bad byte is shown as U+FFFD, the three bytes EF BF BD.
  EXPECT_EQ(usage_error({"account", "select", "m\xff"}),
            "invalid value 'm\xEF\xBF\xBD' for '<SELECTOR>': the value is not valid UTF-8");
}

struct ErrorCase {
  std::vector<std::string> words;
  std::string message;
};

// The rows also fix finer points of matching. `acc` is not taken as short for `account`, and value
// words are case-sensitive, so `Seller` fails. A repeat is noticed across `--qty 1` and `--qty=2`,
// and across the command word for `--json`. After `--interval-ms` the word `-1` is taken as the
// value and refused as a number, not as an unknown option. Missing arguments are gathered into one
// message, so `sell restock` names both. Required arguments are shown in angle brackets, optional
// ones such as `[ROLE]` in square ones.
TEST(Parse, ReportsUsageErrorsNamingTheArgument) {
  const ErrorCase cases[] = {
      {{"acc"}, "unrecognized subcommand 'acc'"},
      {{"account", "import"},
       "the following required arguments were not provided:\n  <PATH>"},
      {{"account", "import", "p", "--default", "--default"},
       "the argument '--default' cannot be used multiple times"},
      {{"--json", "status", "--json"}, "the argument '--json' cannot be used multiple times"},
      {{"order", "create", "--qty", "1", "--qty=2"},
       "the argument '--qty <BIN_COUNT>' cannot be used multiple times"},
      {{"status", "--json=yes"},
       "unexpected value 'yes' for '--json' found; no more were expected"},
      {{"job", "get"}, "the following required arguments were not provided:\n  <KEY>"},
      {{"job", "get", "a", "b"}, "unexpected argument 'b' found"},
      {{"market", "update", "now"}, "unexpected argument 'now' found"},
      {{"sell", "check", "a.toml", "b.toml"}, "unexpected argument 'b.toml' found"},
      {{"setup", "Seller"},
       "invalid value 'Seller' for '[ROLE]'\n  [possible values: seller, buyer, both]"},
      {{"farm", "show", "--scope", "global"},
       "invalid value 'global' for '--scope <SCOPE>'\n  [possible values: user, workspace]"},
      {{"farm", "set", "colour", "red"},
       "invalid value 'colour' for '<FIELD>'\n  [possible values: name, display_name, about, "
       "website, picture, banner, location, city, region, country, delivery]"},
      {{"local", "export", "--format", "human", "--output", "x"},
       "invalid value 'human' for '--format <FORMAT>'\n  [possible values: json, ndjson]"},
      {{"local", "export", "--format", "json"},
       "the following required arguments were not provided:\n  --output <OUTPUT>"},
      {{"local", "backup"},
       "the following required arguments were not provided:\n  --output <OUTPUT>"},
      {{"farm", "setup", "--name", "a"},
       "the following required arguments were not provided:\n  --location <LOCATION>"},
      {{"sell", "reprice", "a.toml"},
       "the following required arguments were not provided:\n  <PRICE_EXPR>"},
      {{"sell", "restock"},
       "the following required arguments were not provided:\n  <FILE>\n  <AVAILABLE>"},
      {{"sell", "add", "tomatoes", "--output", "json"}, "unexpected argument '--output' found"},
      {{"sell", "add", "--price-expr", "1"}, "unexpected argument '--price-expr' found"},
      {{"job", "watch", "k", "--interval-ms", "-1"},
       "invalid value '-1' for '--interval-ms <INTERVAL_MS>': expected a whole number from "
       "0 to 18446744073709551615"},
      {{"order", "create", "--listing"},
       "a value is required for '--listing <LISTING>' but none was supplied"},
      {{"find", "-x"}, "unexpected argument '-x' found"},
      {{"account", "--version"}, "unexpected argument '--version' found"},
  };
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(usage_error(c.words), c.message);
  }
}

// The text is that of the help page, but the exit differs: code 2 on standard error, where a
// requested page gives 0 on standard output. A global option before the group, as in `--json
// order`, changes nothing in this.
TEST(Parse, ShowsAGroupsHelpAsAUsageErrorWithoutASubcommand) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"account"}, {"runtime", "config"}, {"--json", "order"}}) {
    const auto args = parse_words(words);
    ASSERT_FALSE(args.has_value());
    EXPECT_EQ(args.error().exit_code, 2);
    EXPECT_EQ(args.error().stream, ParseExit::Stream::StandardError);
    std::vector<std::string> help_words = words;
    help_words.emplace_back("--help");
    // Compared with the page that `--help` gives for the same words, so the two ways cannot drift
    // apart.
    EXPECT_EQ(args.error().text, parse_words(help_words).error().text);
  }
}

// Help and version also leave the parser through the error value, so has_value() is false although
// nothing went wrong; exit code 0 and the stream tell them apart from usage errors. `account help
// create` and `account create -h` must print the same page.
TEST(Parse, AnswersHelpAndVersionOnStandardOutput) {
  const auto help_subcommand = parse_words({"account", "help", "create"});
  const auto help_flag = parse_words({"account", "create", "-h"});
  ASSERT_FALSE(help_subcommand.has_value());
  ASSERT_FALSE(help_flag.has_value());
  EXPECT_EQ(help_subcommand.error().exit_code, 0);
  EXPECT_EQ(help_subcommand.error().stream, ParseExit::Stream::StandardOutput);
  EXPECT_EQ(help_subcommand.error().text, help_flag.error().text);
  EXPECT_TRUE(help_flag.error().text.starts_with(
      "Create a local account\n\nUsage: fenwold account create [OPTIONS]\n"));

  // A help request wins over arguments still missing.
  EXPECT_EQ(parse_words({"account", "import", "--help"}).error().exit_code, 0);

  const auto version = parse_words({"--version"});
  ASSERT_FALSE(version.has_value());
  EXPECT_EQ(version.error().text, "fenwold 0.1.0\n");
  EXPECT_EQ(version.error().exit_code, 0);
}

// Where matching ends at the root's own level, the root shows as the
// whole tree, whatever command word follows.
TEST(Parse, ShowsTheRootAsAGroupWhereMatchingStopsAtIt) {
  const std::string root_help = parse_words({"--help"}).error().text;
  // Makes sure the reference page lists commands at all. The comparisons below would also hold
  // between pages of a root built without any.
  EXPECT_TRUE(root_help.find("\n  relay ") != std::string::npos) << root_help;
  // Matching stops at `--help`, so the words after it do not turn the answer into the page of
  // `relay list`.
  EXPECT_EQ(parse_words({"--help", "relay", "list"}).error().text, root_help);
  EXPECT_EQ(parse_words({"--json"}).error().text, root_help);
  // After `--` the word is a positional and not a command, and the root takes none, so even a real
  // command name is an unexpected argument.
  EXPECT_EQ(parse_words({"--quiet", "--", "status"}).error().text,
            "error: unexpected argument 'status' found\n\n"
            "Usage: fenwold [OPTIONS] <COMMAND>\n\n"
            "For more information, try '--help'.\n");
}

// Calls CommandLine::parse directly, because here the first word is the program's path. Only its
// last part, `fw`, appears in the usage line, followed by the command words.
TEST(Parse, ShowsTheProgramFileNameInUsageLines) {
  const auto args =
      commands::CommandLine::parse(std::vector<std::string>{"./bin/fw", "job", "get"});
  ASSERT_FALSE(args.has_value());
  EXPECT_EQ(args.error().text,
            "error: the following required arguments were not provided:\n  <KEY>\n\n"
            "Usage: fw job get [OPTIONS] <KEY>\n\n"
            "For more information, try '--help'.\n");
}

// A case without a value means that the text must be refused.
struct DecimalCase {
  std::string text;
  std::optional<std::uint64_t> value;
};

// The limit itself is accepted and the number after it refused. Leading zeros are allowed and do
// not mean octal, so `007` is 7, and one plus sign may lead. A lone sign, an empty text, spaces, a
// minus, hexadecimal and exponent forms are all refused.
TEST(ParseDecimal, AcceptsOnlyPlainDecimalDigitsWithinTheLimit) {
  const DecimalCase cases[] = {
      {"0", 0},         {"007", 7},         {"+5", 5},          {"4294967295", 4294967295},
      {"4294967296", {}}, {"", {}},          {"+", {}},          {"-1", {}},
      {"0x10", {}},     {" 1", {}},         {"1 ", {}},         {"++1", {}},
      {"1e3", {}},
  };
  for (const DecimalCase& c : cases) {
    EXPECT_EQ(parse_decimal(c.text, 4294967295u), c.value) << c.text;
  }
  // The largest 64-bit value passes, while the next one, 2^64, would wrap round to 0 if overflow
  // were not noticed before the comparison with the limit.
  EXPECT_EQ(parse_decimal("18446744073709551615", UINT64_MAX), UINT64_MAX);
  EXPECT_EQ(parse_decimal("18446744073709551616", UINT64_MAX), std::nullopt);
}

}  // namespace
}  // namespace fenwold::cli
