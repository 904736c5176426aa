// Every leaf of the tree, given every argument it declares, parses through
// the command table: two arguments of one leaf whose names give the same
// id, so that one value lands in another's member or stays unread, fail
// here, and each leaf's display name is its words.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "cli/command_tree.hpp"
#include "parse_support.hpp"

namespace fenwold::cli {
namespace {

// A word the argument accepts.
std::string sample_value(const ArgumentDef& argument) {
  switch (argument.kind) {
    case ValueKind::Choice:
      return std::string(argument.value_set->words.front().word);
    case ValueKind::Size:
    case ValueKind::U32:
    case ValueKind::U64:
      return "1";
    default:
      return "sample";
  }
}

// The leaf's words followed by every one of its arguments.
std::vector<std::string> with_every_argument(const std::vector<std::string>& path,
                                             const CommandDef& leaf) {
  std::vector<std::string> words = path;
  for (const ArgumentDef& argument : leaf.arguments) {
    switch (argument.form) {
      case ArgumentForm::Positional:
        words.push_back(sample_value(argument));
        break;
      case ArgumentForm::Option:
        words.push_back(fmt::format("--{}", argument.long_name));
        words.push_back(sample_value(argument));
        break;
      case ArgumentForm::Flag:
        words.push_back(fmt::format("--{}", argument.long_name));
        break;
    }
  }
  return words;
}

void visit_leaves(const CommandDef& command, std::vector<std::string>& path,
                  std::vector<std::vector<std::string>>& leaves) {
  for (const CommandDef& subcommand : command.subcommands) {
    path.emplace_back(subcommand.name);
    if (subcommand.is_group()) {
      visit_leaves(subcommand, path, leaves);
    } else {
      leaves.push_back(with_every_argument(path, subcommand));
    }
    path.pop_back();
  }
}

std::string joined(const std::vector<std::string>& words, std::size_t count) {
  std::string text;
  for (std::size_t index = 0; index < count; ++index) {
    text += (index == 0 ? "" : " ") + words[index];
  }
  return text;
}

TEST(CommandTable, EveryLeafReadsEveryArgumentItDeclares) {
  const CommandDef root = build_command(commands::top_level_commands());
  std::vector<std::string> path;
  std::vector<std::vector<std::string>> leaves;
  visit_leaves(root, path, leaves);
  ASSERT_GT(leaves.size(), 60u);
  for (const std::vector<std::string>& words : leaves) {
    SCOPED_TRACE(joined(words, words.size()));
    auto args = testing::parse_words(words);
    if (!args) {
      ADD_FAILURE() << args.error().text;
      continue;
    }
    // `setup` is named by its role word, which follows it.
    const std::size_t name_words = words.front() == "setup" ? 2 : [&] {
      std::size_t count = 0;
      const CommandDef* node = &root;
      while (count < words.size() && (node = node->find_subcommand(words[count])) != nullptr) {
        ++count;
      }
      return count;
    }();
    EXPECT_EQ(args->command.display_name(), joined(words, name_words));
  }
}

}  // namespace
}  // namespace fenwold::cli
