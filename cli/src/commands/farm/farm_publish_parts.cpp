#include "commands/farm/farm_publish_parts.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_events_codec/farm/encode.hpp"
#include "fenwold_events_codec/profile.hpp"

namespace fenwold::runtime::farm {

namespace {

using daemon::DaemonRpcError;
using domain::FarmPublishComponentView;
using domain::FarmPublishEventView;
using domain::FarmPublishJobView;
using domain::RuntimeError;

FarmPublishEventView event_view(const fenwold_events_codec::wire::WireEventParts& parts,
                                std::string_view author) {
  return {.kind = parts.kind,
          .author = std::string(author),
          .content = parts.content,
          .tags = parts.tags,
          .event_id = std::nullopt,
          .event_addr = std::nullopt};
}

struct ErrorState {
  DaemonRpcError::Kind kind;
  std::string_view state;
};

constexpr ErrorState error_states[] = {
    {DaemonRpcError::Kind::Unconfigured, "unconfigured"},
    {DaemonRpcError::Kind::Unauthorized, "unconfigured"},
    {DaemonRpcError::Kind::MethodNotFound, "unconfigured"},
    {DaemonRpcError::Kind::JobNotFound, "error"},
    {DaemonRpcError::Kind::Unexpected, "error"},
    {DaemonRpcError::Kind::Rejected, "error"},
};

}  // namespace

std::expected<PublishPreviews, RuntimeError> build_publish_previews(
    const farm_config::FarmConfigDocument& document, std::string_view author) {
  const auto profile = fenwold_events_codec::profile::to_wire_parts_with_profile_type(
      document.profile, fenwold_events::profile::FenwoldProfileType::Farm);
  if (!profile) {
    return std::unexpected(
        RuntimeError::message(fmt::format("invalid farm profile: {}", profile.error().message())));
  }
  const auto farm =
      fenwold_events_codec::farm::encode::to_wire_parts_with_kind(document.farm, farm_event_kind);
  if (!farm) {
    return std::unexpected(
        RuntimeError::message(fmt::format("invalid farm contract: {}", farm.error().message())));
  }
  PublishPreviews previews{event_view(*profile, author), event_view(*farm, author)};
  previews.farm.event_addr = fmt::format("{}:{}:{}", farm->kind, author, document.farm.d_tag);
  return previews;
}

std::optional<std::string> publish_refusal(const farm_config::FarmConfigDocument& document) {
  const auto previews = build_publish_previews(document, "");
  return previews ? std::nullopt : std::optional(previews.error().message());
}

std::expected<std::optional<std::string>, RuntimeError> component_idempotency_key(
    const cli::FarmPublishArgs& args, std::string_view component) {
  if (!args.idempotency_key) {
    return std::nullopt;
  }
  const std::string_view key = platform::text::trim_white_space(*args.idempotency_key);
  if (key.empty()) {
    return std::unexpected(RuntimeError::message("idempotency_key must not be empty"));
  }
  return fmt::format("{}:{}", key, component);
}

FarmPublishComponentView preview_component(std::string_view method, std::uint32_t kind,
                                           const std::optional<std::string>& key,
                                           const cli::FarmPublishArgs& args,
                                           const std::optional<FarmPublishEventView>& preview) {
  FarmPublishComponentView component{
      .state = preview ? "not_submitted" : "unconfigured",
      .rpc_method = std::string(method),
      .event_kind = kind,
      .event_addr = preview ? preview->event_addr : std::nullopt,
      .idempotency_key = key,
      .reason = "not submitted",
  };
  if (args.print_job) {
    component.job = FarmPublishJobView{.rpc_method = std::string(method),
                                       .state = "not_submitted",
                                       .idempotency_key = key,
                                       .requested_signer_session_id = args.signer_session_id};
  }
  if (args.print_event) {
    component.event = preview;
  }
  return component;
}

FarmPublishComponentView result_component(std::string_view method, std::uint32_t kind,
                                          const daemon::BridgeEventPublishResult& result,
                                          const cli::FarmPublishArgs& args,
                                          const std::optional<FarmPublishEventView>& preview) {
  std::string state = result.job_status == "failed" ? "failed"
                      : result.deduplicated         ? "deduplicated"
                                                    : result.job_status;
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
      .reason = state == "failed"
                    ? std::optional<std::string>(
                          "daemon publish job failed before relay delivery completed")
                    : std::nullopt,
  };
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
    FarmPublishEventView event =
        preview.value_or(FarmPublishEventView{.kind = component.event_kind});
    event.event_id = result.event_id;
    event.event_addr = component.event_addr;
    component.event = std::move(event);
  }
  return component;
}

StateReason daemon_error_state_reason(const DaemonRpcError& error) {
  for (const ErrorState& row : error_states) {
    if (row.kind == error.kind()) {
      return {std::string(row.state), error.message()};
    }
  }
  return {"unavailable", error.message()};
}

FarmPublishComponentView failed_component(std::string_view method, std::uint32_t kind,
                                          const std::optional<std::string>& key,
                                          const cli::FarmPublishArgs& args,
                                          const std::optional<FarmPublishEventView>& preview,
                                          const StateReason& failure) {
  FarmPublishComponentView component = preview_component(method, kind, key, args, preview);
  component.state = failure.state;
  component.reason = failure.reason;
  return component;
}

FarmPublishComponentView daemon_error_component(
    const cli::FarmPublishArgs& args,
    const std::optional<std::string>& key,
    const DaemonRpcError& error,
    const std::optional<FarmPublishEventView>& preview) {
  const StateReason failure = daemon_error_state_reason(error);
  FarmPublishComponentView component =
      failed_component(farm_publish_method, farm_event_kind, key, args, preview, failure);
  if (component.job) {
    component.job->state = failure.state;
  }
  return component;
}

bool component_failed(std::string_view state) {
  return state == "unavailable" || state == "failed";
}

bool component_done(const FarmPublishComponentView& component) {
  return component.state == "published" || component.state == "deduplicated" ||
         component.job_status == "published";
}

}  // namespace fenwold::runtime::farm
