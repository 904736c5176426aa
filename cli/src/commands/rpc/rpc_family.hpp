#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/rpc/rpc_command.hpp"
#include "commands/rpc/rpc_forms.hpp"
#include "commands/rpc/rpc_results.hpp"

// The `rpc` family's row of the command spine.
namespace fenwold::commands::rpc {

struct RpcFamily {
  static constexpr std::string_view word = "rpc";
  using Args = RpcArgs;
  using Results = RpcResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<RpcArgs> rows;
  static output::FamilyResult<Results> run(const RpcArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::rpc
