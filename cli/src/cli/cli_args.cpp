#include "cli/cli_args.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <type_traits>
#include <utility>
#include <variant>

#include "cli/help_page.hpp"
#include "cli/help_texts.hpp"
#include "cli/matcher.hpp"
#include "cli/output_preparse.hpp"
#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::cli {
namespace {

using Stream = ParseExit::Stream;

constexpr int help_exit_code = 0;
constexpr int usage_exit_code = 2;

std::string program_name(std::span<const std::string> arguments) {
  if (arguments.empty()) {
    return "fenwold";
  }
  return platform::text::to_lossy_utf8(
      std::filesystem::path(arguments.front()).filename().string());
}

struct StopToExit {
  const std::string& program;
  TopLevelCommands commands;

  // The root's page is the top-level help.
  std::string page_of(const CommandPath& path) const {
    return path.size() == 1 ? top_level_help(commands, *path.front()) : help_page(path, program);
  }

  ParseExit operator()(const HelpRequest& request) const {
    std::string page = request.of_help_subcommand ? help_subcommand_page(request.path, program)
                                                  : page_of(request.path);
    return {Stream::StandardOutput, std::move(page), help_exit_code};
  }
  ParseExit operator()(const VersionRequest&) const {
    return {Stream::StandardOutput, fmt::format("fenwold {}\n", program_version),
            help_exit_code};
  }
  ParseExit operator()(const SubcommandMissing& missing) const {
    return {Stream::StandardError, page_of(missing.path), usage_exit_code};
  }
  ParseExit operator()(const UsageError& error) const {
    return {Stream::StandardError, format_usage_error(error, program), usage_exit_code};
  }
};

// Whether matching against a root that lacks some top-level commands may
// have given another result than the whole tree: it chose no command, or
// it stopped at the root or at a help request. A version request is
// answered before any command word, the same in every tree.
bool reaches_root_level(const std::expected<ArgMatches, MatchStop>& matches) {
  if (matches) {
    return matches->subcommand.empty();
  }
  return std::visit(
      [](const auto& stop) {
        using Stop = std::decay_t<decltype(stop)>;
        if constexpr (std::is_same_v<Stop, VersionRequest>) {
          return false;
        } else if constexpr (std::is_same_v<Stop, HelpRequest>) {
          return true;
        } else {
          return stop.path.size() == 1;
        }
      },
      matches.error());
}

}  // namespace

std::expected<MatchedArguments, ParseExit> match_command_line(
    std::span<const std::string> arguments, TopLevelCommands commands) {
  const std::string program = program_name(arguments);
  auto preparsed = preparse_output(arguments, commands);
  if (!preparsed) {
    return std::unexpected(usage_exit(arguments, commands, std::move(preparsed.error())));
  }
  std::span<const std::string> words = preparsed->parser_arguments;
  if (!words.empty()) {
    words = words.subspan(1);  // the program path
  }
  // A run names one command, and only its subtree is built; the whole tree
  // only where the root's own level shows (its help, an unknown word).
  RootForWords built = build_command_for(commands, words);
  auto matches = match_arguments(built.root, words);
  if (!built.whole && reaches_root_level(matches)) {
    built.root = build_command(commands);
    matches = match_arguments(built.root, words);
  }
  if (!matches) {
    return std::unexpected(std::visit(StopToExit{program, commands}, matches.error()));
  }
  // The command reads what the global options leave behind.
  ArgMatches command{.subcommand = matches->subcommand,
                     .subcommand_matches = std::move(matches->subcommand_matches)};
  auto options = global_options.read(*matches);
  if (!options) {
    return std::unexpected(usage_exit(arguments, commands, std::move(options.error())));
  }
  options->output = preparsed->output;
  return MatchedArguments{std::move(*options), std::move(command)};
}

ParseExit usage_exit(std::span<const std::string> arguments, TopLevelCommands commands,
                     std::string message) {
  const CommandDef root = build_command(commands);
  return StopToExit{program_name(arguments), commands}(
      UsageError{std::move(message), {&root}});
}

}  // namespace fenwold::cli
