/*
 * Builds the `sell` part of the command tree that the parser and the help text work from. The
 * group holds one command per subcommand, each with its arguments, and the usage examples are
 * attached last. The ids given here are the keys by which the readers later fetch the values.
 */
#include "cli/argument_builders.hpp"
#include "commands/sell/sell_family.hpp"

// The `sell` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::sell {
namespace {

using namespace cli::builders;

// Adjacent literals join into one text, so the `sell add` example prints as a single line. The
// values with spaces are quoted to reach the program as one argument each.
constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold sell add tomatoes --pack \"1 kg\" --price \"10 USD/kg\" "
    "--stock 25\n"
    "  fenwold sell check ./listing.toml\n"
    "  fenwold sell publish ./listing.toml\n"
    "\n"
    "Compatibility path: the advanced `listing` command family remains "
    "available.\n";

}  // namespace

// An option takes its id first and its flag second: "price_expr" is given as `--price` but read
// back as "price_expr", so changing the flag leaves the readers alone while changing the id does
// not. Commands wrapped in `with` get their arguments from the attach functions shared with other
// listing commands.
cli::CommandDef SellFamily::tree() {
  cli::CommandDef sell =
      group(word, "Create, check, and publish listings",
            {
                command("add", "Create a listing draft",
                        {
                            required(positional("product", "PRODUCT")),
                            option("file", "file", "FILE", cli::ValueKind::Path),
                            option("title", "title", "TITLE"),
                            option("category", "category", "CATEGORY"),
                            option("summary", "summary", "SUMMARY"),
                            option("pack", "pack", "PACK"),
                            option("price_expr", "price", "PRICE_EXPR"),
                            option("stock", "stock", "STOCK"),
                        }),
                command("show", "Show a local listing draft",
                        {required(positional("file", "FILE", cli::ValueKind::Path))}),
                with(command("check", "Check a listing draft"), attach_listing_file_args),
                with(command("publish", "Publish a listing draft"), attach_listing_mutation_args),
                with(command("update", "Update a published listing from a draft"),
                     attach_listing_mutation_args),
                with(command("pause", "Pause a published listing"), attach_listing_mutation_args),
                command("reprice", "Change the price in a local listing draft",
                        {required(positional("file", "FILE", cli::ValueKind::Path)),
                         required(positional("price_expr", "PRICE_EXPR"))}),
                command("restock", "Change the available stock in a local listing draft",
                        {required(positional("file", "FILE", cli::ValueKind::Path)),
                         required(positional("available", "AVAILABLE"))}),
            });
  // The view refers to a literal with static storage, so the text outlives the returned tree.
  sell.after_help = examples;
  return sell;
}

}  // namespace fenwold::commands::sell
