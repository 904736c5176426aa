#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/net/net_command.hpp"
#include "commands/net/net_forms.hpp"
#include "commands/net/net_results.hpp"

// The `net` family's row of the command spine.
namespace fenwold::commands::net {

struct NetFamily {
  static constexpr std::string_view word = "net";
  using Args = NetArgs;
  using Results = NetResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<NetArgs> rows;
  static output::FamilyResult<Results> run(const NetArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::net
