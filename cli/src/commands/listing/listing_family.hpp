#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/listing/listing_command.hpp"
#include "commands/listing/listing_forms.hpp"
#include "commands/listing/listing_get_forms.hpp"
#include "commands/listing/listing_results.hpp"

// The `listing` family's row of the command spine.
namespace fenwold::commands::listing {

struct ListingFamily {
  static constexpr std::string_view word = "listing";
  using Args = ListingArgs;
  using Results = ListingResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<ListingArgs> rows;
  static output::FamilyResult<Results> run(const ListingArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::listing
