#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/top_level_command.hpp"
#include "cli/value_sets.hpp"

namespace fenwold::cli {

enum class ArgumentForm {
  Positional,  // filled by words in the order of the command's positionals
  Option,      // --name VALUE or --name=VALUE
  Flag,        // --name, no value
};

enum class ValueKind {
  Text,      // any valid UTF-8 word
  Path,      // any word, bytes kept as typed
  Size,      // decimal integer of the platform's size type
  U32,       // decimal integer 0..4294967295
  U64,       // decimal integer 0..18446744073709551615
  Choice,    // one word of `ArgumentDef::value_set`
  Boolean,   // flags only
};

enum class Presence { Required, Optional, Defaulted };

// One argument of a command. `id` is the record field it fills.
struct ArgumentDef {
  std::string_view id{};
  ArgumentForm form = ArgumentForm::Positional;
  std::string_view long_name{};   // options and flags
  std::string_view value_name{};  // positionals and options
  ValueKind kind = ValueKind::Text;
  const ValueSet* value_set = nullptr;  // with ValueKind::Choice
  bool many = false;  // a positional of one or more words; a repeatable option
  Presence presence = Presence::Optional;
  std::string_view default_value{};  // with Presence::Defaulted
  std::vector<std::string_view> long_aliases{};  // listed in help

  bool takes_value() const { return form != ArgumentForm::Flag; }
  // Whether `name` (without "--") selects this option or flag.
  bool answers_to(std::string_view name) const;
};

// One node of the command tree; a node with subcommands is a group and
// requires one of them.
struct CommandDef {
  std::string_view name{};
  std::string_view about{};  // empty when the command has none
  std::vector<std::string_view> aliases{};
  std::vector<ArgumentDef> arguments{};
  std::vector<CommandDef> subcommands{};
  std::string_view after_help{};  // empty when there is none

  bool is_group() const { return !subcommands.empty(); }
  // The subcommand that `word` selects by name or visible alias.
  const CommandDef* find_subcommand(std::string_view word) const;
  // The option or flag of this command that `name` selects.
  const ArgumentDef* find_long(std::string_view name) const;
  std::vector<const ArgumentDef*> positionals() const;
};

inline constexpr std::string_view program_version = "0.1.0";

// The root command `fenwold`: its arguments are the 22 global options,
// which every command accepts before or after its words; then `commands`
// in their order, each with its subtree. Built the same way on every call.
CommandDef build_command(TopLevelCommands commands);

// Appends `commands`, in their order and each with its subtree, to `root`;
// nothing else of `root` changes.
void attach_top_level_commands(CommandDef& root, TopLevelCommands commands);

// Appends only the command of `commands` named `name` (not an alias), with
// its subtree; false, and nothing appended, when none has it.
bool attach_top_level_command(CommandDef& root, TopLevelCommands commands, std::string_view name);

// The root for matching `words` (the arguments after the program path):
// its global options and only the subtree of the top-level command that
// the first command word names, since a command's subtree is all that
// matching it reads; every top-level command when that word names none,
// and none when there is no command word. `whole` says which.
struct RootForWords {
  CommandDef root;
  bool whole = false;  // every top-level command is attached
};
RootForWords build_command_for(TopLevelCommands commands, std::span<const std::string> words);

}  // namespace fenwold::cli
