/*
 * Declares the `listing` group for the command-line parser, with its subcommands and their
 * arguments. `new` spells out its own options, while the other commands get theirs from shared
 * attach functions, one of which serves publish, update and archive. What is declared here has to
 * agree with the readers and rows that later turn the matches into records.
 */
#include "cli/argument_builders.hpp"
#include "commands/listing/listing_family.hpp"

// The `listing` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::listing {

using namespace cli::builders;

// In each option of `new`, the first string is the id by which the reader fetches the value, the
// second the flag and the third the placeholder. Renaming an id means changing
// read_listing_new_args too, whereas the flag can change alone. `output` is a Path here because it
// is read with optional_path.
cli::CommandDef ListingFamily::tree() {
  return group(word, "Advanced listing commands",
               {
                   command("new", {},
                           {
                               option("output", "output", "OUTPUT", cli::ValueKind::Path),
                               option("key", "key", "KEY"),
                               option("title", "title", "TITLE"),
                               option("category", "category", "CATEGORY"),
                               option("summary", "summary", "SUMMARY"),
                               option("bin_id", "bin-id", "BIN_ID"),
                               option("quantity_amount", "quantity-amount", "QUANTITY_AMOUNT"),
                               option("quantity_unit", "quantity-unit", "QUANTITY_UNIT"),
                               option("price_amount", "price-amount", "PRICE_AMOUNT"),
                               option("price_currency", "price-currency", "PRICE_CURRENCY"),
                               option("price_per_amount", "price-per-amount", "PRICE_PER_AMOUNT"),
                               option("price_per_unit", "price-per-unit", "PRICE_PER_UNIT"),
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

}  // namespace fenwold::commands::listing
