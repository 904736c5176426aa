/*
 * Checks the declared command tree as a whole: its size, its names, its example texts, and that
 * each leaf parses into the command it names. A recursive walk supplies the leaves, and a second
 * one gathers help pages, so that two trees can be compared by what they print. The last tests
 * cover build_command_for, which builds just the part of the tree that the given words call for.
 */
#include "cli/command_tree.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/help_page.hpp"
#include "parse_support.hpp"

namespace fenwold::cli {
namespace {

// Words that satisfy every required argument of `leaf`.
std::vector<std::string> required_words(const CommandDef& leaf) {
  std::vector<std::string> words;
  for (const ArgumentDef& argument : leaf.arguments) {
    if (argument.presence != Presence::Required) {
      continue;
    }
    // A value set wins over the kind, because its words are the accepted ones; text and paths get
    // "x", and what remains gets "1". For `sync watch`, whose `frames` is a required Size option,
    // the result is `--frames 1`, while its defaulted `interval-ms` is skipped above.
    const std::string value =
        argument.value_set != nullptr ? std::string(argument.value_set->words.front().word)
        : argument.kind == ValueKind::Text || argument.kind == ValueKind::Path ? "x"
                                                                                : "1";
    if (argument.form == ArgumentForm::Option) {
      words.push_back("--" + std::string(argument.long_name));
    }
    words.push_back(value);
  }
  return words;
}

// Calls `visit` with the words of every leaf, by canonical name and by
// every combination of aliases.
void for_each_leaf(const CommandDef& command, std::vector<std::string> canonical,
                   std::vector<std::string> typed,
                   const std::function<void(const CommandDef&, const std::vector<std::string>&,
                                            const std::vector<std::string>&)>& visit) {
  if (!command.is_group()) {
    visit(command, canonical, typed);
    return;
  }
  for (const CommandDef& subcommand : command.subcommands) {
    // The canonical name comes first and counts as one of the typed words, so a command without
    // aliases is still visited once.
    std::vector<std::string_view> words{subcommand.name};
    words.insert(words.end(), subcommand.aliases.begin(), subcommand.aliases.end());
    for (std::string_view word : words) {
      // Each word gets its own copies, so a sibling or another alias starts again from the
      // parent's path. For `account ls` the visitor receives canonical {account, list} and typed
      // {account, ls}.
      auto next_canonical = canonical;
      next_canonical.emplace_back(subcommand.name);
      auto next_typed = typed;
      next_typed.emplace_back(word);
      for_each_leaf(subcommand, next_canonical, next_typed, visit);
    }
  }
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    text += text.empty() ? word : " " + word;
  }
  return text;
}

TEST(CommandTree, HasTwentyCommandsAndTwentyTwoGlobalOptions) {
  const CommandDef root = build_command(commands::top_level_commands());
  EXPECT_EQ(root.subcommands.size(), 20u);
  EXPECT_EQ(root.arguments.size(), 22u);
  std::vector<std::string_view> names;
  for (const CommandDef& command : root.subcommands) {
    names.push_back(command.name);
  }
  // The vectors compare by position, so moving a command in the tree fails here as much as adding
  // or renaming one.
  EXPECT_EQ(names, (std::vector<std::string_view>{
                       "account", "config", "doctor", "farm", "find", "job", "listing",
                       "local", "market", "sirl", "net", "order", "relay", "rpc", "sell",
                       "setup", "runtime", "signer", "status", "sync"}));
}

// The tree and the command records are two views of one definition: every
// leaf, by any of its words, must convert into the record whose display
// name is its canonical path.
TEST(CommandTree, EveryLeafConvertsToTheCommandItNames) {
  const CommandDef root = build_command(commands::top_level_commands());
  // Counted so that a walk that misses leaves cannot pass unnoticed: the expected total is 68 + 11
  // = 79 visits.
  std::size_t leaves = 0;
  for_each_leaf(root, {}, {},
                [&leaves](const CommandDef& leaf, const std::vector<std::string>& canonical,
                          const std::vector<std::string>& typed) {
                  std::vector<std::string> words = typed;
                  const std::vector<std::string> values = required_words(leaf);
                  words.insert(words.end(), values.begin(), values.end());
                  const commands::CommandLine args = testing::parsed(words);
                  std::string expected = joined(canonical);
                  // The role of `setup` is optional, so required_words adds nothing for it and the
                  // parser's default, `both`, becomes part of the display name.
                  if (expected == "setup") {
                    expected = "setup both";
                  }
                  EXPECT_EQ(args.command.display_name(), expected) << joined(words);
                  ++leaves;
                });
  // 68 leaves, and one more path for each of the 11 visible aliases.
  EXPECT_EQ(leaves, 68u + 11u);
}

// Looks at the top level alone, in tree order. `setup` is among the seven although it takes a role
// argument and has no subcommands.
TEST(CommandTree, GivesSevenGroupsAnExampleText) {
  const CommandDef root = build_command(commands::top_level_commands());
  std::vector<std::string_view> with_examples;
  for (const CommandDef& command : root.subcommands) {
    if (!command.after_help.empty()) {
      EXPECT_TRUE(command.after_help.starts_with("Examples:\n")) << command.name;
      EXPECT_TRUE(command.after_help.ends_with("\n")) << command.name;
      with_examples.push_back(command.name);
    }
  }
  EXPECT_EQ(with_examples, (std::vector<std::string_view>{"account", "farm", "market",
                                                          "order", "sell", "setup",
                                                          "status"}));
}

// The help page of `path` and of every command below it.
void collect_pages(CommandPath path, std::vector<std::string>& pages) {
  // A command's page goes in before those of its subcommands, so two lists are equal only if the
  // trees also agree in order.
  pages.push_back(help_page(path, "fenwold"));
  for (const CommandDef& subcommand : path.back()->subcommands) {
    // Copied for each subcommand, since extending `path` itself would leave one sibling in the
    // path of the next. The path holds pointers into the tree, which therefore has to outlive the
    // walk.
    CommandPath below = path;
    below.push_back(&subcommand);
    collect_pages(std::move(below), pages);
  }
}

// A root built for one command holds the whole subtree of that command,
// argument for argument, as the help pages of all its commands show.
TEST(CommandTree, RootBuiltForACommandWordHoldsThatCommandsWholeSubtree) {
  const CommandDef whole = build_command(commands::top_level_commands());
  for (const CommandDef& top : whole.subcommands) {
    SCOPED_TRACE(top.name);
    // An option with a separate value stands before the command word, so the search for that word
    // has to step over both `--relay` and `x`.
    const RootForWords built =
        build_command_for(commands::top_level_commands(),
                          std::vector<std::string>{"--relay", "x", std::string(top.name)});
    EXPECT_FALSE(built.whole);
    ASSERT_EQ(built.root.subcommands.size(), 1u);
    std::vector<std::string> expected;
    // Both paths start at their own root, so the pages show the same command words even though the
    // second root holds a single command.
    collect_pages({&whole, &top}, expected);
    std::vector<std::string> got;
    collect_pages({&built.root, &built.root.subcommands.front()}, got);
    EXPECT_EQ(got, expected);
  }
}

TEST(CommandTree, RootForWordsWithoutAKnownCommandWord) {
  struct Case {
    std::vector<std::string> words;
    std::size_t commands;
    bool whole;
  };
  // Without a command word no subcommand is built. A word after `--` does not count as one, so the
  // third case also yields 0. A first word that is none of the 20 commands, such as `help` or the
  // misspelt `relays`, yields the whole tree instead.
  const std::vector<Case> cases = {
      {{"--version"}, 0, false},
      {{"--json", "--relay", "relay"}, 0, false},  // "relay" is the option's value
      {{"--relay=relay", "--", "relay"}, 0, false},
      {{"help", "relay"}, 20, true},
      {{"-q", "relays"}, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    const RootForWords built = build_command_for(commands::top_level_commands(), c.words);
    EXPECT_EQ(built.root.subcommands.size(), c.commands);
    EXPECT_EQ(built.whole, c.whole);
    // The global options are there whichever part of the tree was built.
    EXPECT_EQ(built.root.arguments.size(), 22u);
  }
}

}  // namespace
}  // namespace fenwold::cli
