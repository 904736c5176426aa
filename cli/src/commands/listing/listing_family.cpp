/*
 * Builds the `listing` command family: it binds options to argument records, wraps the service
 * calls as handlers and gathers both in a constexpr table of subcommands. A handler receives its
 * arguments and the run context, calls the service and hands the view to output_of, whose template
 * argument names the result alternative and so the form that renders it. Publish, update and
 * archive share one handler template and one argument list, and differ in the operation passed to
 * the service.
 */
#include "commands/listing/listing_family.hpp"

#include "cli/argument_binding.hpp"
#include "commands/listing/listing_new_work.hpp"
#include "commands/output_of.hpp"
#include "commands/subcommands.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "services/listing/listing_get_work.hpp"
#include "services/listing/mutate_work.hpp"
#include "services/listing/validate_work.hpp"

namespace fenwold::commands::listing {
namespace {

using services::listing::ListingNewArgs;
using services::listing::ListingOperation;

// Its own `--output` names the draft file.
constexpr auto new_args = cli::arguments(
    cli::option(&ListingNewArgs::output, "output", "OUTPUT"),
    cli::option(&ListingNewArgs::key, "key", "KEY"),
    cli::option(&ListingNewArgs::title, "title", "TITLE"),
    cli::option(&ListingNewArgs::category, "category", "CATEGORY"),
    cli::option(&ListingNewArgs::summary, "summary", "SUMMARY"),
    cli::option(&ListingNewArgs::bin_id, "bin-id", "BIN_ID"),
    cli::option(&ListingNewArgs::quantity_amount, "quantity-amount", "QUANTITY_AMOUNT"),
    cli::option(&ListingNewArgs::quantity_unit, "quantity-unit", "QUANTITY_UNIT"),
    cli::option(&ListingNewArgs::price_amount, "price-amount", "PRICE_AMOUNT"),
    cli::option(&ListingNewArgs::price_currency, "price-currency", "PRICE_CURRENCY"),
    cli::option(&ListingNewArgs::price_per_amount, "price-per-amount", "PRICE_PER_AMOUNT"),
    cli::option(&ListingNewArgs::price_per_unit, "price-per-unit", "PRICE_PER_UNIT"),
    cli::option(&ListingNewArgs::available, "available", "AVAILABLE"),
    cli::option(&ListingNewArgs::label, "label", "LABEL"));

ListingResult run_new_draft(const ListingNewArgs& args, const RunContext& context) {
  return output_of<ListingNew>(new_draft(context.config, context.environment, args));
}

// `listing validate`: a success whether the draft is valid or not.
ListingResult run_validate(const cli::ListingFileArgs& args, const RunContext& context) {
  return output_of<ListingValidate>(
      services::listing::validate(context.config, context.environment, args.file));
}

// `listing get`: the replica lookup as it is; unconfigured (exit 3)
// without a replica.
ListingResult run_get(const cli::RecordKeyArgs& args, const RunContext& context) {
  // The lookup is given the clock alone out of the environment, unlike the other handlers, which
  // pass the whole of it.
  return output_of<ListingGet>(
      services::listing::get(context.config, context.environment.clock(), args.key));
}

// `listing publish`, `listing update`, `listing archive`: the outcome of
// the view's state.
template <ListingOperation operation>
ListingResult mutation(const cli::ListingMutationArgs& args, const RunContext& context) {
  // The operation is a template argument, so each instantiation is an ordinary function with the
  // handler signature and can be named in the table: mutation<ListingOperation::Archive> calls
  // mutate with Archive.
  return output_of<ListingMutation>(
      services::listing::mutate(context.config, context.environment, args, operation));
}

// Publish, update and archive read the same arguments.
template <class Alternative, auto handler>
constexpr auto mutating(std::string_view word) {
  // The argument list is fixed here, so an option added to records::listing_mutation_args reaches
  // all three commands at once.
  return leaf<Alternative, handler, records::listing_mutation_args>({.word = word});
}

// Each row joins a word, a variant alternative, a handler and its arguments, in the order of the
// alternatives in ListingCommand. A new subcommand needs both an alternative and a row. Only `new`
// carries the writes_file trait.
constexpr Subcommand<ListingCommand, ListingResult> subcommands[] = {
    leaf<ListingCommand::New, run_new_draft, new_args>({.word = "new", .traits = writes_file}),
    leaf<ListingCommand::Validate, run_validate, records::listing_file_args>({.word = "validate"}),
    leaf<ListingCommand::Get, run_get, records::record_key_args>({.word = "get"}),
    mutating<ListingCommand::Publish, mutation<ListingOperation::Publish>>("publish"),
    mutating<ListingCommand::Update, mutation<ListingOperation::Update>>("update"),
    mutating<ListingCommand::Archive, mutation<ListingOperation::Archive>>("archive"),
};

// Has to be constexpr, as does the table above, because family_group takes both as template
// arguments.
constexpr Declaration listing{.word = "listing",
                              .about = "Advanced listing commands",
                              .section = cli::HelpSection::Advanced};

}  // namespace

// constinit makes the build fail if this would need run-time construction, so other translation
// units can use the family during their own static initialisation. The extern declaration in the
// header gives the const object external linkage.
constinit const Family<ListingArgs, ListingResults> family =
    family_group<ListingArgs, listing, subcommands>();

}  // namespace fenwold::commands::listing
