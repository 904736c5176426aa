#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/local/local_command.hpp"
#include "commands/local/local_forms.hpp"
#include "commands/local/local_results.hpp"

// The `local` family's row of the command spine.
namespace fenwold::commands::local {

struct LocalFamily {
  static constexpr std::string_view word = "local";
  using Args = LocalArgs;
  using Results = LocalResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<LocalArgs> rows;
  static output::FamilyResult<Results> run(const LocalArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::local
