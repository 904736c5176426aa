#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/shared_args.hpp"
#include "commands/family.hpp"
#include "commands/listing/listing_new_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"
#include "forms/listing_get_forms.hpp"
#include "services/listing/listing_get_views.hpp"
#include "services/listing/listing_new_args.hpp"
#include "services/listing/listing_views.hpp"

// The `listing` family: the advanced listing commands, over a draft file
// and the replica.
namespace fenwold::commands::listing {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct ListingCommand {
  struct New {
    services::listing::ListingNewArgs args;
  };
  struct Validate {
    cli::ListingFileArgs args;
  };
  struct Get {
    cli::RecordKeyArgs args;
  };
  struct Publish {
    cli::ListingMutationArgs args;
  };
  struct Update {
    cli::ListingMutationArgs args;
  };
  struct Archive {
    cli::ListingMutationArgs args;
  };
  std::variant<New, Validate, Get, Publish, Update, Archive> value{};
};

// The group record: the chosen subcommand.
struct ListingArgs {
  ListingCommand command;
};

using ListingGet = output::Alternative<struct ListingGetTag, services::listing::ListingGetView>;
using ListingNew = output::Alternative<struct ListingNewTag, ListingNewView>;
using ListingValidate =
    output::Alternative<struct ListingValidateTag, services::listing::ListingValidateView>;
using ListingMutation =
    output::Alternative<struct ListingMutationTag, services::listing::ListingMutationView>;

using ListingResults =
    output::AlternativeList<ListingGet, ListingNew, ListingValidate, ListingMutation>;
using ListingOutput = output::FamilyOutput<ListingResults>;
using ListingResult = output::FamilyResult<ListingResults>;

extern const Family<ListingArgs, ListingResults> family;

}  // namespace fenwold::commands::listing

// How the `listing` commands are rendered. `listing get` has the lookup
// form it shares with `market view`; the Details rows of the others are
// only the lifted "source: " lines.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::listing::ListingGet> : forms::ListingLookupForm {};

template <>
struct AlternativeForm<commands::listing::ListingNew> {
  static Rendered render(OutputBuffer& buffer, const commands::listing::ListingNewView& view);
  static std::vector<FieldRow> details(const commands::listing::ListingNewView&) { return {}; }
};

template <>
struct AlternativeForm<commands::listing::ListingValidate> {
  static Rendered render(OutputBuffer& buffer, const services::listing::ListingValidateView& view);
  static std::vector<FieldRow> details(const services::listing::ListingValidateView&) { return {}; }
};

template <>
struct AlternativeForm<commands::listing::ListingMutation> {
  static Rendered render(OutputBuffer& buffer, const services::listing::ListingMutationView& view);
  static std::vector<FieldRow> details(const services::listing::ListingMutationView&) { return {}; }
};

}  // namespace fenwold::output
