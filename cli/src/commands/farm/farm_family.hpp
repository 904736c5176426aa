#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/farm/farm_command.hpp"
#include "commands/farm/farm_forms.hpp"
#include "commands/farm/farm_results.hpp"

// The `farm` family's row of the command spine.
namespace fenwold::commands::farm {

struct FarmFamily {
  static constexpr std::string_view word = "farm";
  using Args = FarmArgs;
  using Results = FarmResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<FarmArgs> rows;
  static output::FamilyResult<Results> run(const FarmArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::farm
