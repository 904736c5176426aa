/*
 * Runs the chosen `sell` subcommand. SellFamily::run visits the variant in the arguments, the
 * matching overload of SellDispatch calls the work function, and output_of wraps the view as that
 * command's alternative of SellResult. Publish, update and pause share one path through the
 * `listing` command's mutation.
 */
#include "commands/sell/sell_family.hpp"

#include "commands/listing/mutate_work.hpp"
#include "commands/output_of.hpp"
#include "commands/sell/sell_work.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands::sell {

namespace {

using commands::listing::ListingOperation;
using Sell = SellCommand;

// Runs the listing mutation and recasts its result as a seller's view. The label travels
// separately because the seller's word can differ from the operation: `sell pause` runs Archive.
SellResult mutation(const fenwold::config::RuntimeConfig& config,
                                const fenwold::config::Environment& environment,
                                const cli::ListingMutationArgs& args,
                                commands::listing::ListingOperation operation,
                                std::string_view label) {
  auto listed = commands::listing::mutate(config, environment, args, operation);
  // Leaves with the error if the mutation failed; the dereference below relies on a value being
  // there.
  FENWOLD_TRY(listed);
  return output_of<SellMutation>(sell_mutation_from_listing(std::move(*listed), args.file, label));
}

// Holds references only, so it must not outlive the run context. There is no catch-all overload: a
// new alternative in SellCommand won't compile until it is handled here.
struct SellDispatch {
  const fenwold::config::RuntimeConfig& config;
  const fenwold::config::Environment& environment;

  SellResult operator()(const Sell::Add& chosen) const {
    return output_of<SellAdd>(sell_add(config, environment, chosen.args));
  }
  SellResult operator()(const Sell::Show& chosen) const {
    return output_of<SellShow>(sell_show(chosen.args.file));
  }
  SellResult operator()(const Sell::Check& chosen) const {
    return output_of<SellCheck>(sell_check(config, environment, chosen.args.file));
  }
  SellResult operator()(const Sell::Reprice& chosen) const {
    return output_of<SellDraftMutation>(sell_reprice(config, chosen.args));
  }
  SellResult operator()(const Sell::Restock& chosen) const {
    return output_of<SellDraftMutation>(sell_restock(config, chosen.args));
  }
  SellResult operator()(const Sell::Publish& chosen) const {
    return mutation(config, environment, chosen.args, commands::listing::ListingOperation::Publish,
                    "publish");
  }
  SellResult operator()(const Sell::Update& chosen) const {
    return mutation(config, environment, chosen.args, commands::listing::ListingOperation::Update,
                    "update");
  }
  // Pausing is the Archive operation under the seller's word, and "pause" is the label that goes
  // with it.
  SellResult operator()(const Sell::Pause& chosen) const {
    return mutation(config, environment, chosen.args, commands::listing::ListingOperation::Archive,
                    "pause");
  }
};

}  // namespace

SellResult SellFamily::run(const SellArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::Environment& environment = context.environment;
  return std::visit(SellDispatch{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::sell
