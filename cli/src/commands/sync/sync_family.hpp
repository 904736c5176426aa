#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/sync/sync_command.hpp"
#include "commands/sync/sync_forms.hpp"
#include "commands/sync/sync_results.hpp"

// The `sync` family's row of the command spine.
namespace fenwold::commands::sync {

struct SyncFamily {
  static constexpr std::string_view word = "sync";
  using Args = SyncArgs;
  using Results = SyncResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<SyncArgs> rows;
  static output::FamilyResult<Results> run(const SyncArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::sync
