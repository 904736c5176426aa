#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/workflow/workflow_command.hpp"
#include "commands/workflow/workflow_forms.hpp"
#include "commands/workflow/workflow_results.hpp"

// The workflow layer's rows of the command spine: `setup <ROLE>` and
// `status`. Each is unconfigured (exit 3) when its summary says so, success
// otherwise.
namespace fenwold::commands::workflow {

struct SetupFamily {
  static constexpr std::string_view word = "setup";
  using Args = SetupArgs;
  using Results = SetupResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<SetupArgs> rows;
  static output::FamilyResult<Results> run(const SetupArgs& args, const RunContext& context);
};

struct StatusFamily {
  static constexpr std::string_view word = "status";
  using Args = StatusArgs;
  using Results = StatusResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<StatusArgs> rows;
  static output::FamilyResult<Results> run(const StatusArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::workflow
