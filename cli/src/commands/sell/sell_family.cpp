/*
 * Declares the `sell` command family: the arguments of each subcommand, the function that runs it,
 * and the help text. The parser fills an argument record, the matching row in `subcommands` passes
 * it to a thin handler, and the handler calls the sell or listing work and wraps the result as a
 * `SellResult`. Publish, update and pause share one path through the listing service, while the
 * others call the sell work directly. The declarations are compile-time constants, joined into
 * `family` at the end.
 */
#include "commands/sell/sell_family.hpp"

#include <string_view>
#include <utility>

#include "cli/argument_binding.hpp"
#include "commands/output_of.hpp"
#include "commands/sell/sell_work.hpp"
#include "commands/subcommands.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/result/try.hpp"
#include "services/listing/mutate_work.hpp"

namespace fenwold::commands::sell {
namespace {

using services::listing::ListingOperation;

// Its own `--file` names the draft it writes.
constexpr auto add_args = cli::arguments(
    cli::positional(&SellAddArgs::product, "PRODUCT"),
    cli::option(&SellAddArgs::file, "file", "FILE"),
    cli::option(&SellAddArgs::title, "title", "TITLE"),
    cli::option(&SellAddArgs::category, "category", "CATEGORY"),
    cli::option(&SellAddArgs::summary, "summary", "SUMMARY"),
    cli::option(&SellAddArgs::pack, "pack", "PACK"),
    cli::option(&SellAddArgs::price_expr, "price", "PRICE_EXPR"),
    cli::option(&SellAddArgs::stock, "stock", "STOCK"));

// Show, reprice and restock name the draft file first.
template <class Record>
constexpr auto draft_file = cli::positional(&Record::file, "FILE");

constexpr auto show_args = cli::arguments(draft_file<SellShowArgs>);

// Positional arguments are taken in the order listed, so the file comes before the price: `fenwold
// sell reprice ./listing.toml "10 USD/kg"`. The quotes keep the expression in one argument.
constexpr auto reprice_args =
    cli::arguments(draft_file<SellRepriceArgs>,
                   cli::positional(&SellRepriceArgs::price_expr, "PRICE_EXPR"));

constexpr auto restock_args = cli::arguments(
    draft_file<SellRestockArgs>, cli::positional(&SellRestockArgs::available, "AVAILABLE"));

// Quoting matters in these examples too: `1 kg` and `10 USD/kg` contain a blank, and the shell
// would otherwise split them.
constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold sell add tomatoes --pack \"1 kg\" --price \"10 USD/kg\" "
    "--stock 25\n"
    "  fenwold sell check ./listing.toml\n"
    "  fenwold sell publish ./listing.toml\n"
    "\n"
    "Compatibility path: the advanced `listing` command family remains "
    "available.\n";

SellResult add(const SellAddArgs& args, const RunContext& context) {
  return output_of<SellAdd>(sell_add(context.config, context.environment, args));
}

// Takes the context only to have the same signature as the other handlers; showing a draft needs
// just its file.
SellResult show(const SellShowArgs& args, const RunContext&) {
  return output_of<SellShow>(sell_show(args.file));
}

SellResult check(const cli::ListingFileArgs& args, const RunContext& context) {
  return output_of<SellCheck>(sell_check(context.config, context.environment, args.file));
}

// Reprice and restock both report a `SellDraftMutation`. They are given the config but not the
// environment, unlike add and check.
SellResult reprice(const SellRepriceArgs& args, const RunContext& context) {
  return output_of<SellDraftMutation>(sell_reprice(context.config, args));
}

SellResult restock(const SellRestockArgs& args, const RunContext& context) {
  return output_of<SellDraftMutation>(sell_restock(context.config, args));
}

// Publish, update and pause are the `listing` operations, told under the
// sell label.
SellResult mutation(const cli::ListingMutationArgs& args, const RunContext& context,
                    ListingOperation operation, std::string_view label) {
  // The listing service does the work with the arguments unchanged. If it fails, its error is
  // returned as it is and no sell view is built.
  auto listed = services::listing::mutate(context.config, context.environment, args, operation);
  FENWOLD_TRY(listed);
  // `listed` is moved from here, which is fine as it is not used again. The file and label are
  // passed along because the sell view is built from them together with the listing result.
  return output_of<SellMutation>(sell_mutation_from_listing(std::move(*listed), args.file, label));
}

SellResult publish(const cli::ListingMutationArgs& args, const RunContext& context) {
  return mutation(args, context, ListingOperation::Publish, "publish");
}

SellResult update(const cli::ListingMutationArgs& args, const RunContext& context) {
  return mutation(args, context, ListingOperation::Update, "update");
}

// Pausing is the listing service's `Archive` operation; only the label says `pause`. Keep the two
// apart when changing either word.
SellResult pause(const cli::ListingMutationArgs& args, const RunContext& context) {
  return mutation(args, context, ListingOperation::Archive, "pause");
}

// Each row ties a `SellCommand` alternative to its handler and argument declaration, so a new
// subcommand needs all three plus a row here. The rows follow the order of the variant's
// alternatives. Add alone carries the `writes_file` trait, since its own `--file` names a file to
// be written; check and the three listing operations use the shared argument records.
constexpr Subcommand<SellCommand, SellResult> subcommands[] = {
    leaf<SellCommand::Add, add, add_args>(
        {.word = "add", .about = "Create a listing draft", .traits = writes_file}),
    leaf<SellCommand::Show, show, show_args>(
        {.word = "show", .about = "Show a local listing draft"}),
    leaf<SellCommand::Check, check, records::listing_file_args>(
        {.word = "check", .about = "Check a listing draft"}),
    leaf<SellCommand::Publish, publish, records::listing_mutation_args>(
        {.word = "publish", .about = "Publish a listing draft"}),
    leaf<SellCommand::Update, update, records::listing_mutation_args>(
        {.word = "update", .about = "Update a published listing from a draft"}),
    leaf<SellCommand::Pause, pause, records::listing_mutation_args>(
        {.word = "pause", .about = "Pause a published listing"}),
    leaf<SellCommand::Reprice, reprice, reprice_args>(
        {.word = "reprice", .about = "Change the price in a local listing draft"}),
    leaf<SellCommand::Restock, restock, restock_args>(
        {.word = "restock", .about = "Change the available stock in a local listing draft"}),
};

// The group's own entry: its word, its one-line description, the examples printed after its help,
// and the help section it is listed under.
constexpr Declaration sell{.word = "sell",
                           .about = "Create, check, and publish listings",
                           .after_help = examples,
                           .section = cli::HelpSection::Selling};

}  // namespace

// `constinit` makes the compiler reject this unless it can be built at compile time, so code that
// runs during static initialisation can already use it.
constinit const Family<SellArgs, SellResults> family = family_group<SellArgs, sell, subcommands>();

}  // namespace fenwold::commands::sell
