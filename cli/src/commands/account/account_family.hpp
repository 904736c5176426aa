#pragma once

#include <string_view>

#include "commands/account/account_command.hpp"
#include "commands/account/account_forms.hpp"
#include "commands/account/account_results.hpp"
#include "commands/family_row.hpp"

// The `account` family's row of the command spine.
namespace fenwold::commands::account {

struct AccountFamily {
  static constexpr std::string_view word = "account";
  using Args = AccountArgs;
  using Results = AccountResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<AccountArgs> rows;
  // The views of create, import, select, clear-default and remove are
  // wrapped with the success outcome.
  static output::FamilyResult<Results> run(const AccountArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::account
