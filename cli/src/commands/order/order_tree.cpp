/*
 * Builds the definition from which the order commands are parsed and their help is shown. An
 * option's first string is the id that the readers in order_rows.cpp ask for and its second is the
 * name the user types, so an id must change in both places together. The subcommand words must
 * match the rows there as well.
 */
#include "cli/argument_builders.hpp"
#include "commands/order/order_family.hpp"

// The `order` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::order {
namespace {

using namespace cli::builders;

// The alias line is plain text, so it has to be updated by hand when an aliased call below
// changes.
constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold order create --listing sf-tomatoes --bin bin-1 --qty 2\n"
    "  fenwold order view ord_demo\n"
    "  fenwold order list\n"
    "  fenwold order submit ord_demo --watch\n"
    "\n"
    "Compatibility aliases: new, get, ls.\n";

}  // namespace

cli::CommandDef OrderFamily::tree() {
  // Next steps suggested by other order code use the aliases, such as `fenwold order get` and
  // `fenwold order ls`, so dropping an alias would break those hints.
  cli::CommandDef order =
      group(word, "Create and manage order requests",
            {
                aliased(command("create", "Create a local order draft",
                                {
                                    option("listing", "listing", "LISTING"),
                                    option("listing_addr", "listing-addr", "LISTING_ADDR"),
                                    option("bin_id", "bin", "BIN_ID"),
                                    option("bin_count", "qty", "BIN_COUNT", cli::ValueKind::U32),
                                }),
                        "new"),
                aliased(with(command("view", "Show one order"), attach_record_key_args), "get"),
                aliased(command("list", "List local orders"), "ls"),
                command("submit", "Submit a local order draft",
                        {
                            required(positional("key", "KEY")),
                            flag("watch", "watch"),
                            option("idempotency_key", "idempotency-key", "IDEMPOTENCY_KEY"),
                            option("signer_session_id", "signer-session-id", "SIGNER_SESSION_ID"),
                        }),
                command("watch", "Watch a submitted order", watch_arguments()),
                with(command("cancel", "Explain durable order cancel availability"),
                     attach_record_key_args),
                command("history", "Show submitted order history"),
            });
  order.after_help = examples;
  return order;
}

}  // namespace fenwold::commands::order
