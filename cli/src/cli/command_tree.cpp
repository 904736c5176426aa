/*
 * Builds the command tree that words are matched against and answers lookups in it. Both builders
 * start from a root holding the global options; one then attaches the whole set of commands, the
 * other tries to attach just the one the words name.
 */
#include "cli/command_tree.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "cli/global_options.hpp"

namespace fenwold::cli {
namespace {

// The first word that is neither a global option nor its value, as the
// matcher reads the words before it descends into a command; none when a
// "--" or no such word comes first.
std::optional<std::string_view> first_command_word(const CommandDef& root,
                                                   std::span<const std::string> words) {
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string_view word = words[at];
    if (word == "--") {
      return std::nullopt;
    }
    // A lone "-" or an empty word counts as a command word, not as an option.
    if (word.size() < 2 || word.front() != '-') {
      return word;
    }
    // With `--log-dir logs farm`, the option takes a value, so `logs` is skipped and `farm` is
    // returned. `--log-dir=logs` carries its value and skips nothing more.
    if (word.starts_with("--") && word.find('=') == std::string_view::npos) {
      const ArgumentDef* option = root.find_long(word.substr(2));
      if (option != nullptr && option->takes_value()) {
        ++at;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

bool ArgumentDef::answers_to(std::string_view name) const {
  // A positional's `long_name` is empty by default, so without this test an empty name would match
  // it.
  if (form == ArgumentForm::Positional) {
    return false;
  }
  if (long_name == name) {
    return true;
  }
  for (std::string_view alias : long_aliases) {
    if (alias == name) {
      return true;
    }
  }
  return false;
}

// Siblings are tried in order, so an earlier one's alias wins over a later one's name. The pointer
// refers into `subcommands` and does not survive its reallocation.
const CommandDef* CommandDef::find_subcommand(std::string_view word) const {
  for (const CommandDef& subcommand : subcommands) {
    if (subcommand.name == word) {
      return &subcommand;
    }
    for (std::string_view alias : subcommand.aliases) {
      if (alias == word) {
        return &subcommand;
      }
    }
  }
  return nullptr;
}

const ArgumentDef* CommandDef::find_long(std::string_view name) const {
  for (const ArgumentDef& argument : arguments) {
    if (argument.answers_to(name)) {
      return &argument;
    }
  }
  return nullptr;
}

std::vector<const ArgumentDef*> CommandDef::positionals() const {
  std::vector<const ArgumentDef*> found;
  for (const ArgumentDef& argument : arguments) {
    if (argument.form == ArgumentForm::Positional) {
      found.push_back(&argument);
    }
  }
  return found;
}

namespace {

// The root with its global options and no command yet.
CommandDef bare_root() {
  CommandDef root{.name = "fenwold"};
  global_options.attach(root);
  return root;
}

}  // namespace

CommandDef build_command(TopLevelCommands commands) {
  CommandDef root = bare_root();
  attach_top_level_commands(root, commands);
  return root;
}

RootForWords build_command_for(TopLevelCommands commands, std::span<const std::string> words) {
  RootForWords built{bare_root()};
  // The root's options must be attached first, as they tell which words are option values.
  const std::optional<std::string_view> word = first_command_word(built.root, words);
  // A failed attach appends nothing, so attaching the whole set afterwards creates no duplicates.
  if (word && !attach_top_level_command(built.root, commands, *word)) {
    attach_top_level_commands(built.root, commands);
    built.whole = true;
  }
  return built;
}

}  // namespace fenwold::cli
