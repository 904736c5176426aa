/*
 * Pulls the global output format out of the process arguments before the real parser runs, and
 * hands back the rest in their order. The walk remembers the plain words seen so far, which tell
 * whether a command with its own `--output` has been reached, and whether the last argument was a
 * global option still waiting for its value. An argument is first offered for removal, then noted,
 * then kept.
 */
#include "cli/output_preparse.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "cli/top_level_command.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::cli {
namespace {

using platform::text::is_valid_utf8;

// Names stand without "--". If a global value option were left out, its value would count as a
// plain word, and an "--output" in that place would be taken as the format option.
constexpr std::array<std::string_view, 9> global_value_options{
    "relay",         "signer",          "log-dir",
    "account",       "env-file",        "log-filter",
    "identity-path", "sirl-executable", "pemb-executable"};

constexpr std::array<std::pair<std::string_view, OutputFormat>, 3> format_words{{
    {"human", OutputFormat::Human},
    {"json", OutputFormat::Json},
    {"ndjson", OutputFormat::Ndjson},
}};

bool is_long_option_text(const std::string& argument) {
  return is_valid_utf8(argument) && argument.size() >= 2 && argument.starts_with("--");
}

// Walks the arguments once, keeping what the parser is to see.
class OutputPreparse {
 public:
  OutputPreparse(std::span<const std::string> arguments, TopLevelCommands commands)
      : arguments_(arguments), commands_(commands) {}

  std::expected<PreparsedArguments, std::string> run() {
    if (arguments_.empty()) {
      return std::move(result_);
    }
    // The program path is passed on unexamined, so it does not count as a plain word.
    result_.parser_arguments.push_back(arguments_.front());
    for (std::size_t index = 1; index < arguments_.size(); ++index) {
      const std::string& argument = arguments_[index];
      // The flag is read and cleared in one step, as it covers one argument only. With "--relay X
      // sell add" this keeps X out of the plain words, which become "sell" and "add".
      if (std::exchange(next_is_value_, false)) {
        result_.parser_arguments.push_back(argument);
        continue;
      }
      auto consumed = take_output(index);
      FENWOLD_TRY(consumed);
      if (*consumed) {
        continue;
      }
      // Noted only once it is known to stay, so a removed format value does not shift the words
      // that pick the command.
      note_word(argument);
      result_.parser_arguments.push_back(argument);
    }
    return std::move(result_);
  }

 private:
  bool in_local_context() const {
    return matches_local_output_context(commands_, positional_words_);
  }

  // Handles `--output=VALUE` and `--output VALUE` at `index`; true when the
  // argument (and its value, `index` then moved past it) was taken out.
  std::expected<bool, std::string> take_output(std::size_t& index) {
    const std::string& argument = arguments_[index];
    if (is_long_option_text(argument)) {
      const std::string_view body = std::string_view(argument).substr(2);
      const std::size_t equals = body.find('=');
      if (equals != std::string_view::npos) {
        const std::string_view name = body.substr(0, equals);
        if (name == "output" && !in_local_context()) {
          return store(body.substr(equals + 1));
        }
        // The value is attached, so the argument is kept here and the true result skips
        // `note_word`, which cuts the name at "=" and would mark the next argument as a value.
        if (matches_known_global_value_option(name)) {
          result_.parser_arguments.push_back(argument);
          return true;
        }
      }
    }
    if (argument != "--output" || in_local_context()) {
      return false;
    }
    if (index + 1 == arguments_.size()) {
      return std::unexpected(std::string("`--output` requires a value"));
    }
    // `index` belongs to the caller's loop: with "--output" at 1 and "json" at 2 it becomes 2, and
    // the loop goes on at 3.
    return store(arguments_[++index]);
  }

  std::expected<bool, std::string> store(std::string_view value) {
    auto format = parse_output_format_value(value);
    FENWOLD_TRY(format);
    result_.output = *format;
    return true;
  }

  void note_word(const std::string& argument) {
    if (is_long_option_text(argument)) {
      const std::string_view body = std::string_view(argument).substr(2);
      next_is_value_ = matches_known_global_value_option(body.substr(0, body.find('=')));
    }
    if (is_valid_utf8(argument) && (argument.empty() || argument.front() != '-')) {
      positional_words_.push_back(argument);
    }
  }

  std::span<const std::string> arguments_;
  TopLevelCommands commands_;
  PreparsedArguments result_;
  std::vector<std::string> positional_words_;
  bool next_is_value_ = false;  // the previous argument was a global value option
};

}  // namespace

std::expected<PreparsedArguments, std::string> preparse_output(
    std::span<const std::string> arguments, TopLevelCommands commands) {
  return OutputPreparse(arguments, commands).run();
}

std::expected<OutputFormat, std::string> parse_output_format_value(std::string_view raw) {
  // Bytes that are not UTF-8 get a message of their own, without the value quoted in it.
  if (!is_valid_utf8(raw)) {
    return std::unexpected(std::string("`--output` must be one of: human, json, ndjson"));
  }
  for (const auto& [word, format] : format_words) {
    if (word == raw) {
      return format;
    }
  }
  return std::unexpected(fmt::format(
      "invalid value `{}` for `--output`; expected one of: human, json, ndjson", raw));
}

bool matches_local_output_context(TopLevelCommands commands,
                                  std::span<const std::string> positional_words) {
  if (positional_words.size() < 2) {
    return false;
  }
  // The first two plain words decide; later ones, such as a file name, do not change the answer.
  const CommandTraits* traits =
      find_command_traits(commands, positional_words[0], positional_words[1]);
  return traits != nullptr && traits->owns_output_option;
}

bool matches_known_global_value_option(std::string_view name) {
  return std::ranges::find(global_value_options, name) != global_value_options.end();
}

}  // namespace fenwold::cli
