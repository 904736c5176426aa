/*
 * Turns parsed argument matches into the typed argument records of the order commands and ties
 * each subcommand word to its OrderCommand value. A row holds the word, a reader where the command
 * takes arguments, and a descriptor of its output or dry-run handling, and the rows become
 * OrderFamily::rows. The field ids read here must equal the ids that OrderFamily::tree gives its
 * arguments, since only these strings join the two.
 */
#include "cli/command_rows.hpp"
#include "commands/order/order_family.hpp"
#include "cli/field_reader.hpp"

// The `order` family's part of the parser: the readers of its records and
// its rows of the command table.
namespace fenwold::commands::order {
namespace {

using namespace cli::records;
using namespace cli::table;

// Every field is optional, so a bare `order create` is accepted at this stage. The id bin_count
// belongs to the option typed as `--qty`, which the tree declares as U32 to match optional_u32.
Read<OrderNewArgs> read_order_new_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(OrderNewArgs{
      .listing = field.optional_text("listing"),
      .listing_addr = field.optional_text("listing_addr"),
      .bin_id = field.optional_text("bin_id"),
      .bin_count = field.optional_u32("bin_count"),
  });
}

Read<OrderSubmitArgs> read_order_submit_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(OrderSubmitArgs{
      .key = field.text("key"),
      .watch = field.flag("watch"),
      .idempotency_key = field.optional_text("idempotency_key"),
      .signer_session_id = field.optional_text("signer_session_id"),
  });
}

Read<OrderWatchArgs> read_order_watch_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(OrderWatchArgs{
      .key = field.text("key"),
      .frames = field.optional_size("frames"),
      .interval_ms = field.u64("interval_ms"),
  });
}

// List and History have no reader because the tree gives them no arguments.
constexpr SubcommandRow<VariantOf<OrderCommand>> subcommands[] = {
    leaf<OrderCommand, OrderCommand::Create, read_order_new_args>(
        "create", without_dry_run("order create")),
    leaf<OrderCommand, OrderCommand::View, read_record_key_args>("view", named("order view")),
    leaf<OrderCommand, OrderCommand::List>("list", item_list("order list")),
    leaf<OrderCommand, OrderCommand::Submit, read_order_submit_args>("submit",
                                                                     named("order submit")),
    leaf<OrderCommand, OrderCommand::Watch, read_order_watch_args>("watch",
                                                                   item_list("order watch")),
    leaf<OrderCommand, OrderCommand::Cancel, read_record_key_args>(
        "cancel", without_dry_run("order cancel")),
    leaf<OrderCommand, OrderCommand::History>("history", item_list("order history")),
};

}  // namespace

// constinit makes the build fail if the table cannot be filled at compile time, so no start-up
// code can see it empty.
constinit const cli::table::FamilyRows<OrderArgs> OrderFamily::rows =
    family_group<OrderArgs, subcommands>();

}  // namespace fenwold::commands::order
