#include "commands/listing/listing_handlers.hpp"

#include "commands/listing/listing_get_work.hpp"
#include "commands/listing/listing_new_work.hpp"
#include "commands/listing/mutate_work.hpp"
#include "commands/listing/validate_work.hpp"
#include "commands/output_of.hpp"

namespace fenwold::commands::listing {

namespace {

using runtime::listing::ListingOperation;

DispatchResult mutation(const runtime::RuntimeConfig& config,
                        const fenwold::runtime::Environment& environment,
                        const cli::ListingMutationArgs& args, ListingOperation operation) {
  return output_of<domain::ListingMutation>(
      runtime::listing::mutate(config, environment, args, operation));
}

}  // namespace

DispatchResult get(const runtime::RuntimeConfig& config,
                   const fenwold::runtime::Environment& environment,
                   const cli::RecordKeyArgs& args) {
  return output_of<domain::ListingGet>(
      runtime::listing::get(config, environment.clock(), args.key));
}

DispatchResult new_draft(const runtime::RuntimeConfig& config,
                         const fenwold::runtime::Environment& environment,
                         const cli::ListingNewArgs& args) {
  return output_of<domain::ListingNew>(runtime::listing::new_draft(config, environment, args));
}

DispatchResult validate(const runtime::RuntimeConfig& config,
                        const fenwold::runtime::Environment& environment,
                        const cli::ListingFileArgs& args) {
  return output_of<domain::ListingValidate>(
      runtime::listing::validate(config, environment, args.file));
}

DispatchResult publish(const runtime::RuntimeConfig& config,
                       const fenwold::runtime::Environment& environment,
                       const cli::ListingMutationArgs& args) {
  return mutation(config, environment, args, ListingOperation::Publish);
}

DispatchResult update(const runtime::RuntimeConfig& config,
                      const fenwold::runtime::Environment& environment,
                      const cli::ListingMutationArgs& args) {
  return mutation(config, environment, args, ListingOperation::Update);
}

DispatchResult archive(const runtime::RuntimeConfig& config,
                       const fenwold::runtime::Environment& environment,
                       const cli::ListingMutationArgs& args) {
  return mutation(config, environment, args, ListingOperation::Archive);
}

DispatchResult dispatch_listing(const cli::ListingArgs& args, const runtime::RuntimeConfig& config,
                                const fenwold::runtime::Environment& environment) {
  using Listing = cli::ListingCommand;
  return std::visit(
      [&](const auto& chosen) -> DispatchResult {
        using Chosen = std::decay_t<decltype(chosen)>;
        if constexpr (std::is_same_v<Chosen, Listing::New>) {
          return new_draft(config, environment, chosen.args);
        }
        if constexpr (std::is_same_v<Chosen, Listing::Validate>) {
          return validate(config, environment, chosen.args);
        }
        if constexpr (std::is_same_v<Chosen, Listing::Get>) {
          return get(config, environment, chosen.args);
        }
        if constexpr (std::is_same_v<Chosen, Listing::Publish>) {
          return publish(config, environment, chosen.args);
        }
        if constexpr (std::is_same_v<Chosen, Listing::Update>) {
          return update(config, environment, chosen.args);
        }
        if constexpr (std::is_same_v<Chosen, Listing::Archive>) {
          return archive(config, environment, chosen.args);
        }
      },
      args.command.value);
}

}  // namespace fenwold::commands::listing
