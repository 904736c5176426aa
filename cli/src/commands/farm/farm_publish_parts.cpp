/*
 * Turns a farm draft into two unsigned event previews, and turns what became of each into a
 * component view. Encoding the draft gives the previews; these and the idempotency key feed
 * preview_component when nothing was sent, result_component after a daemon reply, and
 * failed_component or daemon_error_component after an error. No state is shared between the
 * functions: they work from their arguments and return new values. The predicates at the end read
 * finished components back, so they rely on how the builders set state and job_status.
 */
#include "commands/farm/farm_publish_parts.hpp"

#include <fmt/format.h>

#include <variant>

#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::commands::farm {

using services::farm::encode_draft;
using services::farm::FarmConfigDocument;

namespace {

using error::RuntimeError;
using services::daemon::DaemonRpcError;

// Leaves the id and address empty: the id comes with the daemon's reply, and
// build_publish_previews adds an address for the farm record alone.
FarmPublishEventView event_view(const fenwold_events_codec::wire::WireEventParts& parts,
                                std::string_view author) {
  return {.kind = parts.kind,
          .author = std::string(author),
          .content = parts.content,
          .tags = parts.tags,
          .event_id = std::nullopt,
          .event_addr = std::nullopt};
}

}  // namespace

std::expected<PublishPreviews, error::RuntimeError> build_publish_previews(
    const FarmConfigDocument& document, std::string_view author) {
  auto encoded = encode_draft(document);
  // Both events come from a single encoding, so a draft with one bad half yields no previews at
  // all.
  if (!encoded) {
    return std::unexpected(error::RuntimeError::message(std::move(encoded.error().message)));
  }
  PublishPreviews previews{event_view(encoded->profile, author),
                           event_view(encoded->farm, author)};
  // With kind 30340, author "ab12" and d tag "farm1" this gives "30340:ab12:farm1". The profile
  // preview stays without an address, so its component has one only if the daemon's reply supplies
  // it.
  previews.farm.event_addr =
      fmt::format("{}:{}:{}", encoded->farm.kind, author, document.farm.d_tag);
  return previews;
}

std::expected<std::optional<std::string>, error::RuntimeError> component_idempotency_key(
    const FarmPublishArgs& args, std::string_view component) {
  // No key is a success with an empty optional, unlike a blank key, which fails below.
  if (!args.idempotency_key) {
    return std::nullopt;
  }
  const std::string_view key = platform::text::trim_white_space(*args.idempotency_key);
  if (key.empty()) {
    return std::unexpected(error::RuntimeError::message("idempotency_key must not be empty"));
  }
  // The suffix keeps the two components' keys apart: " k1 " with component "farm" becomes
  // "k1:farm". The trimmed view points into args, and format copies it into a new string.
  return fmt::format("{}:{}", key, component);
}

FarmPublishComponentView preview_component(std::string_view method, std::uint32_t kind,
                                           const std::optional<std::string>& key,
                                           const FarmPublishArgs& args,
                                           const std::optional<FarmPublishEventView>& preview) {
  // The state depends solely on whether a preview exists, while the reason reads "not submitted"
  // in both cases; failed_component later replaces the two together.
  FarmPublishComponentView component{
      .state = preview ? FarmPublishComponentState::not_submitted
                       : FarmPublishComponentState::unconfigured,
      .rpc_method = std::string(method),
      .event_kind = kind,
      .event_addr = preview ? preview->event_addr : std::nullopt,
      .idempotency_key = key,
      .reason = "not submitted",
  };
  // The job's state is fixed here, so a component without a preview can be "unconfigured" while
  // its printed job says "not_submitted".
  if (args.print_job) {
    component.job = FarmPublishJobView{.rpc_method = std::string(method),
                                       .state = FarmPublishComponentState::not_submitted,
                                       .idempotency_key = key,
                                       .requested_signer_session_id = args.signer_session_id};
  }
  // Without a preview the event stays absent even though --print-event was given.
  if (args.print_event) {
    component.event = preview;
  }
  return component;
}

FarmPublishComponentView result_component(std::string_view method, std::uint32_t kind,
                                          const services::daemon::BridgeEventPublishResult& result,
                                          const FarmPublishArgs& args,
                                          const std::optional<FarmPublishEventView>& preview) {
  // The failed test comes first so that a reply with job_status "failed" and deduplicated true
  // counts as failed, not as done. Otherwise deduplicated outranks the job's own word, and a plain
  // "published" passes through of_word.
  const FarmPublishComponentStatus state =
      result.job_status == "failed" ? FarmPublishComponentState::failed
      : result.deduplicated         ? FarmPublishComponentState::deduplicated
                                    : FarmPublishComponentStatus::of_word(result.job_status);
  // The daemon's answer wins where it gives one: the kind falls back to the caller's and the
  // address to the preview's, but the idempotency key is taken from the reply as it stands.
  FarmPublishComponentView component{
      .state = state,
      .rpc_method = std::string(method),
      .event_kind = result.event_kind.value_or(kind),
      .deduplicated = result.deduplicated,
      .job_id = result.job_id,
      .job_status = result.job_status,
      .signer_mode = result.signer_mode,
      .signer_session_id = result.signer_session_id,
      .event_id = result.event_id,
      .event_addr = result.event_addr ? result.event_addr
                                      : (preview ? preview->event_addr : std::nullopt),
      .idempotency_key = result.idempotency_key,
      .reason = state.own == FarmPublishComponentState::failed
                    ? std::optional<std::string>(
                          "daemon publish job failed before relay delivery completed")
                    : std::nullopt,
  };
  // Carries both the session the user asked for and the one the reply names, so a difference
  // between them can be seen.
  if (args.print_job) {
    component.job = FarmPublishJobView{.rpc_method = std::string(method),
                                       .state = state,
                                       .job_id = result.job_id,
                                       .idempotency_key = result.idempotency_key,
                                       .requested_signer_session_id = args.signer_session_id,
                                       .signer_mode = result.signer_mode,
                                       .signer_session_id = result.signer_session_id};
  }
  if (args.print_event) {
    // Without a preview the event has just the kind, with author, content and tags empty. The id
    // and address are then overwritten so that the printed event agrees with its component.
    FarmPublishEventView event =
        preview.value_or(FarmPublishEventView{.kind = component.event_kind});
    event.event_id = result.event_id;
    event.event_addr = component.event_addr;
    component.event = std::move(event);
  }
  return component;
}

StateReason daemon_error_state_reason(const DaemonRpcError& error) {
  // The first initialiser fills the DaemonFailure base and the second the reason that StateReason
  // adds.
  return {services::daemon::classify_daemon_failure(error.kind()).with_contract_hint(),
          error.message()};
}

FarmPublishComponentView failed_component(std::string_view method, std::uint32_t kind,
                                          const std::optional<std::string>& key,
                                          const FarmPublishArgs& args,
                                          const std::optional<FarmPublishEventView>& preview,
                                          const StateReason& failure) {
  FarmPublishComponentView component = preview_component(method, kind, key, args, preview);
  // Must follow preview_component, whose default state and reason these two lines overwrite. The
  // job it may have built is left alone.
  component.state = services::daemon::as_view_state<FarmPublishComponentState>(failure.state);
  component.reason = failure.reason;
  return component;
}

FarmPublishComponentView daemon_error_component(
    const FarmPublishArgs& args, const std::optional<std::string>& key, const DaemonRpcError& error,
    const std::optional<FarmPublishEventView>& preview) {
  const StateReason failure = daemon_error_state_reason(error);
  FarmPublishComponentView component =
      failed_component(farm_publish_method, farm_event_kind, key, args, preview, failure);
  // failed_component leaves the job at "not_submitted", so the state is copied over here; the job
  // exists only with --print-job.
  if (component.job) component.job->state = component.state;
  return component;
}

bool component_failed(const FarmPublishComponentStatus& state) {
  // A job status of "failed" is caught here because result_component turns it into the component's
  // own failed state.
  return state.own == FarmPublishComponentState::unavailable ||
         state.own == FarmPublishComponentState::failed;
}

// A component reports "published" exactly when its job status is.
bool component_done(const FarmPublishComponentView& component) {
  // An absent job_status compares unequal to the word, so a component that was not sent is not
  // done. A deduplicated one is done whatever its job status says.
  return component.state.own == FarmPublishComponentState::deduplicated ||
         component.job_status == "published";
}

}  // namespace fenwold::commands::farm
