/*
 * Builds the command trees of three families: listing work, selling from local drafts, and
 * searches of local market data. Each function returns a new group by value, so the caller owns
 * the subtree and can place it under any root. Subcommands with shared arguments go through `with`
 * and an attach function, while the others spell their arguments in place. An option gives its id
 * first and its typed spelling second, and the two can differ: `price_expr` is typed as `price`.
 */
#include "cli/argument_builders.hpp"

namespace fenwold::cli {

using namespace builders;

// `new` is the one subcommand here that spells out its arguments, and none of them is marked
// required, so the tree itself accepts `listing new` with no options. Only `output` states a value
// kind; the amounts take the builder's default.
CommandDef listing_command() {
  // The other subcommands use attach functions that the sell or market group uses too, so a change
  // to one of those functions alters commands in several families.
  return group("listing", "Advanced listing commands",
               {
                   command("new", {},
                           {
                               option("output", "output", "OUTPUT", ValueKind::Path),
                               option("key", "key", "KEY"),
                               option("title", "title", "TITLE"),
                               option("category", "category", "CATEGORY"),
                               option("summary", "summary", "SUMMARY"),
                               option("bin_id", "bin-id", "BIN_ID"),
                               option("quantity_amount", "quantity-amount",
                                      "QUANTITY_AMOUNT"),
                               option("quantity_unit", "quantity-unit", "QUANTITY_UNIT"),
                               option("price_amount", "price-amount", "PRICE_AMOUNT"),
                               option("price_currency", "price-currency",
                                      "PRICE_CURRENCY"),
                               option("price_per_amount", "price-per-amount",
                                      "PRICE_PER_AMOUNT"),
                               option("price_per_unit", "price-per-unit",
                                      "PRICE_PER_UNIT"),
                               option("available", "available", "AVAILABLE"),
                               option("label", "label", "LABEL"),
                           }),
                   with(command("validate"), attach_listing_file_args),
                   with(command("get"), attach_record_key_args),
                   with(command("publish"), attach_listing_mutation_args),
                   with(command("update"), attach_listing_mutation_args),
                   with(command("archive"), attach_listing_mutation_args),
               });
}

// `check` takes the same arguments as `listing validate`, and `pause` the same as `listing
// archive`. `reprice` and `restock` list the file first and the new value second; swapping the
// positionals would swap the meaning of the typed words.
CommandDef sell_command() {
  return group(
      "sell", "Create, check, and publish listings",
      {
          command("add", "Create a listing draft",
                  {
                      required(positional("product", "PRODUCT")),
                      option("file", "file", "FILE", ValueKind::Path),
                      option("title", "title", "TITLE"),
                      option("category", "category", "CATEGORY"),
                      option("summary", "summary", "SUMMARY"),
                      option("pack", "pack", "PACK"),
                      option("price_expr", "price", "PRICE_EXPR"),
                      option("stock", "stock", "STOCK"),
                  }),
          command("show", "Show a local listing draft",
                  {required(positional("file", "FILE", ValueKind::Path))}),
          with(command("check", "Check a listing draft"), attach_listing_file_args),
          with(command("publish", "Publish a listing draft"),
               attach_listing_mutation_args),
          with(command("update", "Update a published listing from a draft"),
               attach_listing_mutation_args),
          with(command("pause", "Pause a published listing"),
               attach_listing_mutation_args),
          command("reprice", "Change the price in a local listing draft",
                  {required(positional("file", "FILE", ValueKind::Path)),
                   required(positional("price_expr", "PRICE_EXPR"))}),
          command("restock", "Change the available stock in a local listing draft",
                  {required(positional("file", "FILE", ValueKind::Path)),
                   required(positional("available", "AVAILABLE"))}),
      });
}

// `update` takes no arguments, unlike the `update` of the listing and sell groups, because it
// works on the local market data and not on one listing.
CommandDef market_command() {
  return group("market", "Update local market data and search listings",
               {
                   command("update", "Update local market data"),
                   with(command("search", "Search listings in local market data"),
                        attach_find_args),
                   with(command("view", "View one published listing"),
                        attach_record_key_args),
               });
}

}  // namespace fenwold::cli
