#include "cli/cli_args.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <type_traits>
#include <utility>
#include <variant>

#include "cli/field_reader.hpp"
#include "cli/help_page.hpp"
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

  ParseExit operator()(const HelpRequest& request) const {
    std::string page = request.of_help_subcommand
                           ? help_subcommand_page(request.path, program)
                           : help_page(request.path, program);
    return {Stream::StandardOutput, std::move(page), help_exit_code};
  }
  ParseExit operator()(const VersionRequest&) const {
    return {Stream::StandardOutput, fmt::format("fenwold {}\n", program_version),
            help_exit_code};
  }
  ParseExit operator()(const SubcommandMissing& missing) const {
    return {Stream::StandardError, help_page(missing.path, program), usage_exit_code};
  }
  ParseExit operator()(const UsageError& error) const {
    return {Stream::StandardError, format_usage_error(error, program), usage_exit_code};
  }
};

// The global options come out of the root's matches in table order.
CliArgs read_global_options(ArgMatches& matches) {
  FieldReader field(matches);
  return CliArgs{
      .json = field.flag("json"),
      .ndjson = field.flag("ndjson"),
      .env_file = field.optional_path("env_file"),
      .quiet = field.flag("quiet"),
      .verbose = field.flag("verbose"),
      .trace = field.flag("trace"),
      .dry_run = field.flag("dry_run"),
      .no_color = field.flag("no_color"),
      .no_input = field.flag("no_input"),
      .yes = field.flag("yes"),
      .log_filter = field.optional_text("log_filter"),
      .log_dir = field.optional_path("log_dir"),
      .log_stdout = field.flag("log_stdout"),
      .no_log_stdout = field.flag("no_log_stdout"),
      .account = field.optional_text("account"),
      .identity_path = field.optional_path("identity_path"),
      .signer = field.optional_text("signer"),
      .relay = field.texts("relay"),
      .sirl_executable = field.optional_path("sirl_executable"),
      .pemb_enabled = field.flag("pemb_enabled"),
      .no_pemb_enabled = field.flag("no_pemb_enabled"),
      .pemb_executable = field.optional_path("pemb_executable"),
  };
}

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
    return std::unexpected(std::visit(StopToExit{program}, matches.error()));
  }
  // The command reads what the global options leave behind.
  ArgMatches command{.subcommand = matches->subcommand,
                     .subcommand_matches = std::move(matches->subcommand_matches)};
  CliArgs options = read_global_options(*matches);
  options.output = preparsed->output;
  return MatchedArguments{std::move(options), std::move(command)};
}

ParseExit usage_exit(std::span<const std::string> arguments, TopLevelCommands commands,
                     std::string message) {
  const CommandDef root = build_command(commands);
  return StopToExit{program_name(arguments)}(UsageError{std::move(message), {&root}});
}

}  // namespace fenwold::cli
