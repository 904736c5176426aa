#include "commands/sell/sell_handlers.hpp"

#include "commands/listing/mutate_work.hpp"
#include "commands/output_of.hpp"
#include "commands/sell/sell_work.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands::sell {

namespace {

using runtime::listing::ListingOperation;
using Sell = cli::SellCommand;

DispatchResult mutation(const runtime::RuntimeConfig& config,
                        const fenwold::runtime::Environment& environment,
                        const cli::ListingMutationArgs& args, ListingOperation operation,
                        std::string_view label) {
  auto listed = runtime::listing::mutate(config, environment, args, operation);
  FENWOLD_TRY(listed);
  return output_of<domain::SellMutation>(
      runtime::sell::sell_mutation_from_listing(std::move(*listed), args.file, label));
}

struct SellDispatch {
  const runtime::RuntimeConfig& config;
  const runtime::Environment& environment;

  DispatchResult operator()(const Sell::Add& chosen) const {
    return output_of<domain::SellAdd>(
        runtime::sell::sell_add(config, environment, chosen.args));
  }
  DispatchResult operator()(const Sell::Show& chosen) const {
    return output_of<domain::SellShow>(runtime::sell::sell_show(chosen.args.file));
  }
  DispatchResult operator()(const Sell::Check& chosen) const {
    return output_of<domain::SellCheck>(
        runtime::sell::sell_check(config, environment, chosen.args.file));
  }
  DispatchResult operator()(const Sell::Reprice& chosen) const {
    return output_of<domain::SellDraftMutation>(runtime::sell::sell_reprice(config, chosen.args));
  }
  DispatchResult operator()(const Sell::Restock& chosen) const {
    return output_of<domain::SellDraftMutation>(runtime::sell::sell_restock(config, chosen.args));
  }
  DispatchResult operator()(const Sell::Publish& chosen) const {
    return mutation(config, environment, chosen.args, ListingOperation::Publish, "publish");
  }
  DispatchResult operator()(const Sell::Update& chosen) const {
    return mutation(config, environment, chosen.args, ListingOperation::Update, "update");
  }
  DispatchResult operator()(const Sell::Pause& chosen) const {
    return mutation(config, environment, chosen.args, ListingOperation::Archive, "pause");
  }
};

}  // namespace

DispatchResult dispatch_sell(const cli::SellArgs& args, const runtime::RuntimeConfig& config,
                             const fenwold::runtime::Environment& environment) {
  return std::visit(SellDispatch{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::sell
