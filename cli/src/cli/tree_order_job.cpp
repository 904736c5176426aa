/*
 * Builds the command trees for orders and background jobs. Both have a `watch` subcommand fed by
 * one helper, so its arguments stay the same in the two families. Short aliases such as `ls` are
 * wrapped around a finished command and leave its arguments alone.
 */
#include "cli/argument_builders.hpp"

namespace fenwold::cli {
namespace {

using namespace builders;

// `order watch` and `job watch`.
std::vector<ArgumentDef> watch_arguments() {
  // Only the key is required. Without an interval the default word "1000" applies, and it has to
  // be readable as a U64 like a typed one.
  return {
      required(positional("key", "KEY")),
      option("frames", "frames", "FRAMES", ValueKind::Size),
      defaulted(option("interval_ms", "interval-ms", "INTERVAL_MS", ValueKind::U64),
                "1000"),
  };
}

}  // namespace

// In `create`, two options have ids unlike their spelling: `bin_id` is typed as `bin` and
// `bin_count` as `qty`. The count is a U32, so 4294967295 is the largest one accepted.
CommandDef order_command() {
  return group(
      "order", "Create and manage order requests",
      {
          aliased(command("create", "Create a local order draft",
                          {
                              option("listing", "listing", "LISTING"),
                              option("listing_addr", "listing-addr", "LISTING_ADDR"),
                              option("bin_id", "bin", "BIN_ID"),
                              option("bin_count", "qty", "BIN_COUNT", ValueKind::U32),
                          }),
                  "new"),
          aliased(with(command("view", "Show one order"), attach_record_key_args), "get"),
          aliased(command("list", "List local orders"), "ls"),
          command("submit", "Submit a local order draft",
                  {
                      required(positional("key", "KEY")),
                      flag("watch", "watch"),
                      option("idempotency_key", "idempotency-key", "IDEMPOTENCY_KEY"),
                      option("signer_session_id", "signer-session-id",
                             "SIGNER_SESSION_ID"),
                  }),
          command("watch", "Watch a submitted order", watch_arguments()),
          with(command("cancel", "Explain durable order cancel availability"),
               attach_record_key_args),
          command("history", "Show submitted order history"),
      });
}

// `list` takes no arguments, while `get` and `watch` each work on one job.
CommandDef job_command() {
  return group("job", "Inspect background jobs",
               {
                   aliased(command("list", "List background jobs"), "ls"),
                   with(command("get", "Show one background job"), attach_record_key_args),
                   command("watch", "Watch a background job", watch_arguments()),
               });
}

}  // namespace fenwold::cli
