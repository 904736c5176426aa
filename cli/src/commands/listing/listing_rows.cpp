/*
 * Connects the words of the `listing` command line to typed argument records. Each row of the
 * table ties a subcommand word to an alternative of ListingCommand and to the reader that fills
 * its arguments from the parsed matches. Only `new` has its reader here; the other rows use shared
 * ones, and publish, update and archive use the same one. The finished table is published as
 * ListingFamily::rows.
 */
#include "cli/command_rows.hpp"
#include "commands/listing/listing_family.hpp"
#include "cli/field_reader.hpp"

// The `listing` family's part of the parser: the readers of its records and
// its rows of the command table.
namespace fenwold::commands::listing {
namespace {

using namespace cli::records;
using namespace cli::table;

// The strings are argument ids, not flags: `bin_id` is the id of the option spelled `--bin-id`.
// They must equal the ids declared in the command tree. The record is complete before finish is
// called, so finish comes after every field has been read.
Read<ListingNewArgs> read_listing_new_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(ListingNewArgs{
      .output = field.optional_path("output"),
      .key = field.optional_text("key"),
      .title = field.optional_text("title"),
      .category = field.optional_text("category"),
      .summary = field.optional_text("summary"),
      .bin_id = field.optional_text("bin_id"),
      .quantity_amount = field.optional_text("quantity_amount"),
      .quantity_unit = field.optional_text("quantity_unit"),
      .price_amount = field.optional_text("price_amount"),
      .price_currency = field.optional_text("price_currency"),
      .price_per_amount = field.optional_text("price_per_amount"),
      .price_per_unit = field.optional_text("price_per_unit"),
      .available = field.optional_text("available"),
      .label = field.optional_text("label"),
  });
}

// The words must match the commands of the family's tree. `new` is the one row marked with
// writes_file.
constexpr SubcommandRow<VariantOf<ListingCommand>> subcommands[] = {
    leaf<ListingCommand, ListingCommand::New, read_listing_new_args>(
        "new", writes_file("listing new")),
    leaf<ListingCommand, ListingCommand::Validate, read_listing_file_args>(
        "validate", named("listing validate")),
    leaf<ListingCommand, ListingCommand::Get, read_record_key_args>("get",
                                                                     named("listing get")),
    leaf<ListingCommand, ListingCommand::Publish, read_listing_mutation_args>(
        "publish", named("listing publish")),
    leaf<ListingCommand, ListingCommand::Update, read_listing_mutation_args>(
        "update", named("listing update")),
    leaf<ListingCommand, ListingCommand::Archive, read_listing_mutation_args>(
        "archive", named("listing archive")),
};

}  // namespace

// With constinit the table must be a compile-time constant, so it is ready before any dynamic
// initialization runs and other static objects can use it.
constinit const cli::table::FamilyRows<ListingArgs> ListingFamily::rows =
    family_group<ListingArgs, subcommands>();

}  // namespace fenwold::commands::listing
