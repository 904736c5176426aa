#include "cli/command_tree.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "cli/argument_builders.hpp"

namespace fenwold::cli {
namespace {

using namespace builders;

std::vector<ArgumentDef> global_options() {
  return {
      flag("json", "json"),
      flag("ndjson", "ndjson"),
      option("env_file", "env-file", "ENV_FILE", ValueKind::Path),
      flag("quiet", "quiet"),
      flag("verbose", "verbose"),
      flag("trace", "trace"),
      flag("dry_run", "dry-run"),
      flag("no_color", "no-color"),
      also_named(flag("no_input", "no-input"), "non-interactive"),
      flag("yes", "yes"),
      option("log_filter", "log-filter", "LOG_FILTER"),
      option("log_dir", "log-dir", "LOG_DIR", ValueKind::Path),
      flag("log_stdout", "log-stdout"),
      flag("no_log_stdout", "no-log-stdout"),
      option("account", "account", "ACCOUNT"),
      option("identity_path", "identity-path", "IDENTITY_PATH", ValueKind::Path),
      option("signer", "signer", "SIGNER"),
      many(option("relay", "relay", "RELAY")),
      option("sirl_executable", "sirl-executable", "SIRL_EXECUTABLE",
             ValueKind::Path),
      flag("pemb_enabled", "pemb-enabled"),
      flag("no_pemb_enabled", "no-pemb-enabled"),
      option("pemb_executable", "pemb-executable", "PEMB_EXECUTABLE",
             ValueKind::Path),
  };
}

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
    if (word.size() < 2 || word.front() != '-') {
      return word;
    }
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

CommandDef build_command(TopLevelCommands commands) {
  CommandDef root{.name = "fenwold", .arguments = global_options()};
  attach_top_level_commands(root, commands);
  return root;
}

RootForWords build_command_for(TopLevelCommands commands, std::span<const std::string> words) {
  RootForWords built{CommandDef{.name = "fenwold", .arguments = global_options()}};
  const std::optional<std::string_view> word = first_command_word(built.root, words);
  if (word && !attach_top_level_command(built.root, commands, *word)) {
    attach_top_level_commands(built.root, commands);
    built.whole = true;
  }
  return built;
}

}  // namespace fenwold::cli
