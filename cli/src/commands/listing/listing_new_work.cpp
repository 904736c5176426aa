/*
 * Builds a listing draft, saves it as a file and describes the result for output. The steps run in
 * a fixed order: draft and defaults, target path, write, then view, and a failure in any of the
 * first three ends the call with its error.
 */
#include "commands/listing/listing_new_work.hpp"

#include <fmt/format.h>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "services/listing/authoring.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::commands::listing {

using platform::text::non_empty;

std::expected<ListingNewView, error::RuntimeError> new_draft(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const services::listing::ListingNewArgs& args) {
  auto built = services::listing::build_listing_draft(config, environment, args);
  FENWOLD_TRY(built);
  // These names are references into `built`, so it has to stay alive and unmoved until the view is
  // filled.
  auto& [draft, defaults] = *built;
  std::filesystem::path path;
  if (args.output) {
    path = *args.output;
  } else {
    // The working directory is asked for only when no output was given, so a failure to find it
    // can't stop a run that names its file. A d tag of `abc` gives `listing-abc.toml` there.
    auto working = environment.current_dir();
    FENWOLD_TRY(working);
    path = *working / fmt::format("listing-{}.toml", draft.listing.d_tag);
  }
  // Writing comes before the view is made, so "draft created" is not reported for a file that
  // failed to be written.
  FENWOLD_TRY(services::listing::write_listing_draft(path, draft, false));
  ListingNewView view{.state = ListingNewState::draft_created,
                      .source = "local draft · local first",
                      .file = path.string(),
                      .listing_id = draft.listing.d_tag,
                      .selected_account_id = defaults.selected_account_id,
                      .seller_pubkey = defaults.seller_pubkey,
                      .farm_d_tag = defaults.farm_d_tag,
                      .delivery_method = non_empty(draft.delivery.method),
                      .location_primary = non_empty(draft.location.primary),
                      .reason = defaults.note,
                      .actions = {output::suggested_command("fenwold listing validate",
                                                            {path.string()})}};
  // The order of the steps is what the user reads: validate first, then the account step if there
  // is no seller key, then the action from the defaults. With both conditions met the list has
  // three entries.
  if (!defaults.seller_pubkey) view.actions.push_back("fenwold account new");
  if (defaults.action) view.actions.push_back(*defaults.action);
  return view;
}

}  // namespace fenwold::commands::listing
