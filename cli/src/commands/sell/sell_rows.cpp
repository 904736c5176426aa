/*
 * Connects parsed command-line matches to the typed `sell` arguments. Each row of the table ties a
 * subcommand word to an alternative of SellCommand and to the reader that fills its record. The
 * names the readers ask for are the argument ids set in the command tree, so the two must change
 * together.
 */
#include "cli/command_rows.hpp"
#include "commands/sell/sell_family.hpp"
#include "cli/field_reader.hpp"

// The `sell` family's part of the parser: the readers of its records and
// its rows of the command table.
namespace fenwold::commands::sell {
namespace {

using namespace cli::records;
using namespace cli::table;

// Only the product is mandatory; an option that was not given stays empty in the record. The
// braces are evaluated from top to bottom and before finish is entered, so finish runs after every
// field has been read.
Read<SellAddArgs> read_sell_add_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(SellAddArgs{
      .product = field.text("product"),
      .file = field.optional_path("file"),
      .title = field.optional_text("title"),
      .category = field.optional_text("category"),
      .summary = field.optional_text("summary"),
      .pack = field.optional_text("pack"),
      .price_expr = field.optional_text("price_expr"),
      .stock = field.optional_text("stock"),
  });
}

Read<SellShowArgs> read_sell_show_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(SellShowArgs{.file = field.path("file")});
}

// The price stays text here: "10 USD/kg" is passed on unparsed.
Read<SellRepriceArgs> read_sell_reprice_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(
      SellRepriceArgs{.file = field.path("file"), .price_expr = field.text("price_expr")});
}

// The amount is also kept as text, so `25` arrives as the string "25" and is not checked as a
// number here.
Read<SellRestockArgs> read_sell_restock_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(
      SellRestockArgs{.file = field.path("file"), .available = field.text("available")});
}

// Check, publish, update and pause use the shared listing readers, matching the shared arguments
// attached in the tree. A row whose reader yields another record than its alternative holds would
// not fit.
constexpr SubcommandRow<VariantOf<SellCommand>> subcommands[] = {
    leaf<SellCommand, SellCommand::Add, read_sell_add_args>("add", writes_file("sell add")),
    leaf<SellCommand, SellCommand::Show, read_sell_show_args>("show", named("sell show")),
    leaf<SellCommand, SellCommand::Check, read_listing_file_args>("check", named("sell check")),
    leaf<SellCommand, SellCommand::Publish, read_listing_mutation_args>("publish",
                                                                         named("sell publish")),
    leaf<SellCommand, SellCommand::Update, read_listing_mutation_args>("update",
                                                                        named("sell update")),
    leaf<SellCommand, SellCommand::Pause, read_listing_mutation_args>("pause",
                                                                       named("sell pause")),
    leaf<SellCommand, SellCommand::Reprice, read_sell_reprice_args>("reprice",
                                                                     named("sell reprice")),
    leaf<SellCommand, SellCommand::Restock, read_sell_restock_args>("restock",
                                                                     named("sell restock")),
};

}  // namespace

// constinit makes the compiler reject the table unless it is built at compile time, so other
// static initialisers can use it in any order.
constinit const cli::table::FamilyRows<SellArgs> SellFamily::rows = family_group<SellArgs, subcommands>();

}  // namespace fenwold::commands::sell
