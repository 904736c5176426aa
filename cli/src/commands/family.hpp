#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "cli/arg_matches.hpp"
#include "cli/command_name.hpp"
#include "cli/command_traits.hpp"
#include "cli/top_level_command.hpp"
#include "output/family_output.hpp"
#include "error/runtime_error.hpp"

namespace fenwold::cli {
struct CommandDef;
}  // namespace fenwold::cli

namespace fenwold::output {
struct OutputConfig;
}  // namespace fenwold::output

namespace fenwold::config {
struct LoggingState;
struct RuntimeConfig;
class Environment;
}  // namespace fenwold::config

namespace fenwold::commands {

// What every handler runs with; the references outlive the call.
struct RunContext {
  const fenwold::config::RuntimeConfig& config;
  const fenwold::config::LoggingState& logging;
  const fenwold::config::Environment& environment;
};

// One top-level command as the spine reads it. Each family's header
// declares its own, and its source defines it off its subcommand table
// (`family_group` or `family_leaf` in subcommands.hpp), so the word, the
// subtree, the reading and the handler cannot disagree.
template <class ArgsRecord, class ResultList>
struct Family {
  using Args = ArgsRecord;     // its alternative of the parsed command
  using Results = ResultList;  // its result alternatives (output::AlternativeList)
  using Result = output::FamilyResult<Results>;

  std::string_view word;  // the top-level word, as the tree spells it
  cli::HelpSection section;  // where the top-level help lists it
  std::string_view summary;  // its line there
  cli::CommandDef (*tree)();
  std::expected<Args, std::string> (*read)(cli::ArgMatches& matches);
  // The traits of the leaf that `chosen` selects, and its name.
  const cli::CommandTraits& (*traits)(const Args& chosen);
  cli::CommandName (*name)(const Args& chosen);
  // A group's leaf of that canonical word; null for a top-level leaf.
  const cli::CommandTraits* (*find_leaf)(std::string_view word) = nullptr;
  Result (*run)(const Args& args, const RunContext& context);
  // Refuses output settings that some of its commands cannot serve; null
  // where it refuses none. The gates ask it first.
  using Check = std::expected<void, error::RuntimeError> (*)(
      const Args& args, const fenwold::output::OutputConfig& output);
  Check check_output = nullptr;
};

}  // namespace fenwold::commands
