#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/market/find_forms.hpp"
#include "commands/market/market_forms.hpp"
#include "commands/market/market_command.hpp"
#include "commands/market/market_results.hpp"

// The market's rows of the command spine: `find` and the `market` family.
namespace fenwold::commands::market {

struct FindFamily {
  static constexpr std::string_view word = "find";
  using Args = cli::FindArgs;
  using Results = FindCommandResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<cli::FindArgs> rows;
  static output::FamilyResult<Results> run(const cli::FindArgs& args, const RunContext& context);
};

struct MarketFamily {
  static constexpr std::string_view word = "market";
  using Args = MarketArgs;
  using Results = MarketResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<MarketArgs> rows;
  static output::FamilyResult<Results> run(const MarketArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::market
