#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/runtime/runtime_command.hpp"
#include "commands/runtime/runtime_forms.hpp"
#include "commands/runtime/runtime_results.hpp"

// The `runtime` family's row of the command spine.
namespace fenwold::commands::runtime {

struct RuntimeFamily {
  static constexpr std::string_view word = "runtime";
  using Args = RuntimeArgs;
  using Results = RuntimeResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<RuntimeArgs> rows;
  static output::FamilyResult<Results> run(const RuntimeArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::runtime
