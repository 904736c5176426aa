/*
 * Runs the `listing` subcommands by turning a parsed command record into one family result.
 * ListingFamily::run takes the configuration and environment from the run context and visits the
 * chosen alternative, handing its arguments to a small runner. Each runner calls one work function
 * and passes what comes back to output_of, which is told the result alternative to file it under.
 * Publish, update and archive differ only in the operation they name, so they meet in one shared
 * helper. No state is kept between calls.
 */
#include "commands/listing/listing_family.hpp"
#include "commands/listing/listing_get_work.hpp"
#include "commands/listing/listing_new_work.hpp"
#include "commands/listing/mutate_work.hpp"
#include "commands/listing/validate_work.hpp"
#include "commands/output_of.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::listing {

namespace {

// The operation is the only thing that tells the three verbs apart from here on, since their
// argument record and result alternative are the same. A change to this helper therefore reaches
// publish, update and archive alike.
ListingResult mutation(const fenwold::config::RuntimeConfig& config,
                                const fenwold::config::Environment& environment,
                                const cli::ListingMutationArgs& args, ListingOperation operation) {
  return output_of<ListingMutation>(mutate(config, environment, args, operation));
}

// `listing get`: the replica lookup as it is; unconfigured (exit 3)
// without a replica.
ListingResult run_get(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const cli::RecordKeyArgs& args) {
  return output_of<ListingGet>(get(config, environment.clock(), args.key));
}

// `listing new`: always a success once the draft is written.
ListingResult run_new_draft(const fenwold::config::RuntimeConfig& config,
                                     const fenwold::config::Environment& environment,
                                     const ListingNewArgs& args) {
  // The view of new_draft has a single state, which outcome_of maps to Success. A draft that can't
  // be built or written comes back as a RuntimeError instead, never as a view.
  return output_of<ListingNew>(new_draft(config, environment, args));
}

// `listing validate`: a success whether the draft is valid or not.
ListingResult run_validate(const fenwold::config::RuntimeConfig& config,
                                    const fenwold::config::Environment& environment,
                                    const cli::ListingFileArgs& args) {
  // What is wrong with a draft travels inside the view, as its state and issue list, so an invalid
  // draft still has an ordinary result to render.
  return output_of<ListingValidate>(validate(config, environment, args.file));
}

// `listing publish`, `listing update`, `listing archive`: the outcome of
// the view's state.
ListingResult publish(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const cli::ListingMutationArgs& args) {
  return mutation(config, environment, args, ListingOperation::Publish);
}

ListingResult update(const fenwold::config::RuntimeConfig& config,
                              const fenwold::config::Environment& environment,
                              const cli::ListingMutationArgs& args) {
  return mutation(config, environment, args, ListingOperation::Update);
}

ListingResult archive(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const cli::ListingMutationArgs& args) {
  return mutation(config, environment, args, ListingOperation::Archive);
}

}  // namespace

ListingResult ListingFamily::run(const ListingArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::Environment& environment = context.environment;
  using Listing = ListingCommand;
  // The lambda is instantiated once per alternative, and `if constexpr` drops the branches that
  // don't match. With a plain `if`, each instantiation would have to compile every call, such as
  // passing the arguments of `new` to run_get.
  return std::visit(
      [&](const auto& chosen) -> ListingResult {
        using Chosen = std::decay_t<decltype(chosen)>;
        // Chosen is the bare type because `chosen` is a const reference: without the decay, `const
        // New&` would equal none of the types tested here and no branch would be kept.
        if constexpr (std::is_same_v<Chosen, Listing::New>) {
          return run_new_draft(config, environment, chosen.args);
        }
        if constexpr (std::is_same_v<Chosen, Listing::Validate>) {
          return run_validate(config, environment, chosen.args);
        }
        if constexpr (std::is_same_v<Chosen, Listing::Get>) {
          return run_get(config, environment, chosen.args);
        }
        if constexpr (std::is_same_v<Chosen, Listing::Publish>) {
          return publish(config, environment, chosen.args);
        }
        if constexpr (std::is_same_v<Chosen, Listing::Update>) {
          return update(config, environment, chosen.args);
        }
        // An alternative added to ListingCommand needs its own branch in this chain, because the
        // lambda has to return a ListingResult for whichever type it is given.
        if constexpr (std::is_same_v<Chosen, Listing::Archive>) {
          return archive(config, environment, chosen.args);
        }
      },
      args.command.value);
}

}  // namespace fenwold::commands::listing
