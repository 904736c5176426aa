#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/sell/sell_command.hpp"
#include "commands/sell/sell_forms.hpp"
#include "commands/sell/sell_results.hpp"

// The `sell` family's row of the command spine.
namespace fenwold::commands::sell {

struct SellFamily {
  static constexpr std::string_view word = "sell";
  using Args = SellArgs;
  using Results = SellResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<SellArgs> rows;
  // `sell check` always succeeds, the publishing commands take their
  // outcome from the state, the others succeed unless they fail.
  static output::FamilyResult<Results> run(const SellArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::sell
