/*
 * Builds the view for each way `farm publish` can end and records what was sent in the draft.
 * base_publish_view lays out the result for a draft that was loaded and prepared, and
 * missing_publish_view does so for one that is absent or incomplete. The daemon and binding error
 * views mark the failed components and take the overall state from the failure. After the
 * requests, persist_publication_and_view updates the draft first and only then derives state,
 * reason and next actions from the two components.
 */
#include "commands/farm/farm_publish_outcome.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <utility>

#include "services/farm/farm_config.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::commands::farm {

using services::farm::ResolvedFarmConfig;
using services::farm::to_string;
using services::farm::write;

namespace {

// Compares the component's own state only, so a state held in another form does not match.
bool either_state(const FarmPublishComponentView& profile, const FarmPublishComponentView& farm,
                  FarmPublishComponentState state) {
  return profile.state.own == state || farm.state.own == state;
}

// Suggests what to run next. With profile job "a" and farm job "b" the list is get a, get b, watch
// b; only the farm job is offered for watching. With no job at all the one suggestion is the
// daemon status.
std::vector<std::string> job_actions(const FarmPublishComponentView& profile,
                                     const FarmPublishComponentView& farm) {
  std::vector<std::string> actions;
  if (profile.job_id) {
    actions.push_back(output::suggested_command("fenwold job get", {*profile.job_id}));
  }
  if (farm.job_id) {
    actions.push_back(output::suggested_command("fenwold job get", {*farm.job_id}));
    actions.push_back(output::suggested_command("fenwold job watch", {*farm.job_id}));
  }
  if (actions.empty()) {
    actions.emplace_back("fenwold rpc status");
  }
  return actions;
}

// A lost write-back leaves the draft without the record of what the daemon
// took: the error names each such component and its job, so that the
// seller does not publish again to find out.
error::RuntimeError unrecorded_error(const error::RuntimeError& error,
                                      const ResolvedFarmConfig& resolved,
                                      const FarmPublishComponentView& profile,
                                      const FarmPublishComponentView& farm) {
  // Pointers are used so that the loop can pair a label with each component without copying the
  // views.
  const std::pair<std::string_view, const FarmPublishComponentView*> components[] = {
      {"farm profile", &profile}, {"farm record", &farm}};
  std::vector<std::string> sent;
  for (const auto& [label, component] : components) {
    // Needs at least one component to be done, which the caller has checked; otherwise the
    // sentence below would name nothing.
    if (!component_done(*component)) continue;
    sent.push_back(component->job_id
                       ? fmt::format("{} was sent as daemon job {}", label, *component->job_id)
                       : fmt::format("{} was sent", label));
  }
  // With a job "7" for the profile and none for the farm record this reads "farm profile was sent
  // as daemon job 7 and farm record was sent, but" the path "does not record them"; with a single
  // entry it ends in "it".
  return error.with_note(fmt::format("; {}, but {} does not record {}", fmt::join(sent, " and "),
                                     resolved.file.path.string(),
                                     sent.size() == 1 ? "it" : "them"));
}

}  // namespace

// The account id and d tag come from the draft's selection, while the public key is the author
// that was used. `missing` is left empty because a draft that gets this far has no gaps.
FarmPublishView base_publish_view(FarmPublishState state, bool dry_run, const FarmPublishArgs& args,
                                  const ResolvedFarmConfig& resolved, std::string author,
                                  FarmPublishComponentView profile, FarmPublishComponentView farm,
                                  std::optional<std::string> reason,
                                  std::vector<std::string> actions) {
  return {
      .state = state,
      .source = std::string(services::daemon::bridge_source),
      .scope = std::string(to_string(resolved.file.scope)),
      .path = resolved.file.path.string(),
      .config_present = true,
      .dry_run = dry_run,
      .selected_account_id = resolved.document.selection.account,
      .selected_account_pubkey = std::move(author),
      .farm_d_tag = resolved.document.selection.farm_d_tag,
      .requested_signer_session_id = args.signer_session_id,
      .profile = std::move(profile),
      .farm = std::move(farm),
      .missing = {},
      .reason = std::move(reason),
      .actions = std::move(actions),
  };
}

// Used before any key or preview exists, so both components are shown with neither. Takes
// `missing` by value and moves its texts out; whatever the caller left unset stays unset in the
// view.
FarmPublishView missing_publish_view(const FarmPublishArgs& args, MissingPublish missing) {
  return {
      .state = FarmPublishState::unconfigured,
      .source = std::string(services::daemon::bridge_source),
      .scope = std::string(to_string(missing.scope)),
      .path = std::move(missing.path),
      .config_present = missing.config_present,
      .dry_run = false,
      .selected_account_id = std::move(missing.account_id),
      .selected_account_pubkey = std::move(missing.pubkey),
      .farm_d_tag = std::move(missing.d_tag),
      .requested_signer_session_id = args.signer_session_id,
      .profile = preview_component(profile_publish_method, profile_event_kind, std::nullopt, args,
                                   std::nullopt),
      .farm =
          preview_component(farm_publish_method, farm_event_kind, std::nullopt, args, std::nullopt),
      .missing = std::move(missing.missing),
      .reason = std::move(missing.reason),
      .actions = std::move(missing.actions),
  };
}

// Describes a component that has not been sent. It serves the dry run and also stands in for the
// component that was not at fault when the other one failed.
FarmPublishComponentView PreparedPublish::profile_preview(const FarmPublishArgs& args) const {
  return preview_component(profile_publish_method, profile_event_kind, profile_key, args,
                           previews.profile);
}

FarmPublishComponentView PreparedPublish::farm_preview(const FarmPublishArgs& args) const {
  return preview_component(farm_publish_method, farm_event_kind, farm_key, args, previews.farm);
}

FarmPublishView daemon_error_publish_view(const FarmPublishArgs& args,
                                          const ResolvedFarmConfig& resolved,
                                          const PreparedPublish& prepared,
                                          const services::daemon::DaemonRpcError& error,
                                          PublishComponent failed) {
  // One translation of the error feeds both the failed component and the whole view, so their
  // state and reason cannot differ.
  const StateReason failure = daemon_error_state_reason(error);
  // Both start as previews and only the failed one is replaced. That is accurate because send
  // comes here only before either component has been accepted; a farm failure after the profile
  // went out is handled there as a component.
  FarmPublishComponentView profile = prepared.profile_preview(args);
  FarmPublishComponentView farm = prepared.farm_preview(args);
  if (failed == PublishComponent::Profile) {
    profile = failed_component(profile_publish_method, profile_event_kind, prepared.profile_key,
                               args, prepared.previews.profile, failure);
  } else {
    farm = failed_component(farm_publish_method, farm_event_kind, prepared.farm_key, args,
                            prepared.previews.farm, failure);
  }
  // The overall state is the failure's own and is not worked out by overall_publish_state. The dry
  // run flag is false since a dry run ends before any daemon call.
  return base_publish_view(services::daemon::as_view_state<FarmPublishState>(failure.state), false,
                           args, resolved, prepared.author, std::move(profile), std::move(farm),
                           failure.reason, failure.actions);
}

FarmPublishView binding_error_publish_view(
    const FarmPublishArgs& args, const ResolvedFarmConfig& resolved,
    const PreparedPublish& prepared, const services::signer::ActorWriteAuthorityError& error) {
  // Only the state and the message are given, so the actions passed on below are whatever
  // StateReason holds by default.
  const StateReason failure{services::daemon::failure_of(error), error.message()};
  return base_publish_view(
      services::daemon::as_view_state<FarmPublishState>(failure.state), false, args, resolved,
      prepared.author,
      failed_component(profile_publish_method, profile_event_kind, prepared.profile_key, args,
                       prepared.previews.profile, failure),
      failed_component(farm_publish_method, farm_event_kind, prepared.farm_key, args,
                       prepared.previews.farm, failure),
      failure.reason, failure.actions);
}

// The order of the tests is the ranking. An error in either component wins even when the other was
// sent: a profile that is done beside a farm record in error gives `error`, not `partial`.
// `unconfigured` comes next by the same rule.
FarmPublishState overall_publish_state(const FarmPublishComponentView& profile,
                                       const FarmPublishComponentView& farm) {
  if (either_state(profile, farm, FarmPublishComponentState::error)) return FarmPublishState::error;
  if (either_state(profile, farm, FarmPublishComponentState::unconfigured)) {
    return FarmPublishState::unconfigured;
  }
  if (!component_failed(profile.state) && !component_failed(farm.state)) {
    // Neither component failed. A single deduplicated one is enough to call the whole run
    // deduplicated, so `published` means that neither was.
    return either_state(profile, farm, FarmPublishComponentState::deduplicated)
               ? FarmPublishState::deduplicated
               : FarmPublishState::published;
  }
  // Reached only when at least one component failed, so one that is done means half the work got
  // through.
  if (component_done(profile) || component_done(farm)) return FarmPublishState::partial;
  return FarmPublishState::unavailable;
}

// Must run while publish holds the file lock, since it writes back the draft loaded under it.
// Changes `resolved` in place, and so the caller's copy keeps the new publication record even if
// the write fails.
std::expected<FarmPublishView, error::RuntimeError> persist_publication_and_view(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    const FarmPublishArgs& args, ResolvedFarmConfig& resolved, const std::string& author,
    FarmPublishComponentView profile, FarmPublishComponentView farm) {
  // Read once, so a profile and farm record sent in the same run carry the same time.
  const std::uint64_t now = platform::clock::unix_seconds(clock.now());
  auto& publication = resolved.document.publication;
  if (component_done(profile)) {
    publication.profile_published_at = now;
    // The stored event id is replaced only when the daemon returned one; otherwise the earlier id
    // stays beside the new time.
    if (profile.event_id) publication.profile_event_id = profile.event_id;
  }
  if (component_done(farm)) {
    publication.farm_published_at = now;
    if (farm.event_id) publication.farm_event_id = farm.event_id;
  }
  // When nothing was sent the file is left alone. One component is enough for a write, which is
  // how a sent profile is remembered although the farm record failed.
  if (component_done(profile) || component_done(farm)) {
    if (auto written = write(resolved.file, resolved.document); !written) {
      // The write failure takes the place of the view, so the jobs that a view would have listed
      // are carried in the error text.
      return std::unexpected(unrecorded_error(written.error(), resolved, profile, farm));
    }
  }
  // State and actions are worked out while both components are still whole; the return below moves
  // them into the view.
  const FarmPublishState state = overall_publish_state(profile, farm);
  std::optional<std::string> reason;
  // `unconfigured` gets no reason here, although it too means that the run did not complete.
  if (state == FarmPublishState::error || state == FarmPublishState::unavailable ||
      state == FarmPublishState::partial) {
    reason = "farm publish did not complete for both profile and farm record";
  }
  std::vector<std::string> actions = job_actions(profile, farm);
  return base_publish_view(state, config.output.dry_run, args, resolved, author,
                           std::move(profile), std::move(farm), std::move(reason),
                           std::move(actions));
}

}  // namespace fenwold::commands::farm
