#include "commands/listing/listing_handlers.hpp"

#include <fmt/format.h>

#include "commands/listing/listing_get_work.hpp"
#include "commands/local/replica_outcome.hpp"

namespace fenwold::commands::listing {

DispatchResult get(const runtime::RuntimeConfig& config, const cli::RecordKeyArgs& args) {
  auto view = runtime::listing::get(config, args.key);
  if (!view) {
    return std::unexpected(std::move(view).error());
  }
  const domain::CommandOutcome outcome = replica_outcome(view->state);
  return domain::CommandOutput{.result = domain::ListingGet{std::move(*view)}, .outcome = outcome};
}

DispatchResult dispatch_listing(const cli::ListingArgs& args,
                                const runtime::RuntimeConfig& config) {
  if (const auto* chosen = std::get_if<cli::ListingCommand::Get>(&args.command.value)) {
    return get(config, chosen->args);
  }
  return std::unexpected(domain::RuntimeError::not_implemented("`listing`"));
}

}  // namespace fenwold::commands::listing
