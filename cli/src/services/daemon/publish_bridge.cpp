/*
 * Publishes profiles, farms, listings and order requests through the SDK's daemon transport and
 * turns the outcome into the bridge's own result types. Each publish runs prepare(), which checks
 * the signer session id and then builds client and options, makes one SDK call and passes the
 * answer through event_result(). There a failure goes to map_sdk_publish_error() and a receipt to
 * map_event_publish_receipt(). Nothing is kept here between calls: each publish resolves the write
 * plane and builds its client anew.
 */
#include "services/daemon/publish_bridge.hpp"

#include <fmt/format.h>

#include "fenwold/platform/result/try.hpp"
#include "services/provider/write_plane.hpp"

namespace fenwold::services::daemon {
namespace {

namespace sdk = fenwold_sdk::client;
using Kind = DaemonRpcError::Kind;

// Steps 2 to 4 shared by every publish: the session, the client, the options.
struct PreparedPublish {
  sdk::FenwoldSdkClient client;
  sdk::SdkFenwolddPublishOptions options;
};

// The session id is checked first, so without one no target is resolved and no client is built.
// Only its presence is tested; the text goes to the SDK as given. `label` serves that refusal
// alone, as in "farm publish requires a signer session id".
std::expected<PreparedPublish, DaemonRpcError> prepare(
    const config::RuntimeConfig& config, std::string_view label,
    const std::optional<std::string>& idempotency_key,
    const std::optional<std::string>& signer_session_id,
    const std::optional<ActorWriteSignerAuthority>& signer_authority) {
  if (!signer_session_id) {
    return std::unexpected(DaemonRpcError(
        Kind::Unconfigured, fmt::format("{} publish requires a signer session id", label)));
  }
  auto client = actor_write_sdk_client(config);
  FENWOLD_TRY(client);
  auto options = sdk::SdkFenwolddPublishOptions::from_signer_session_ref(*signer_session_id);
  options.idempotency_key = idempotency_key;
  // The options are moved into the call, so its result has to be assigned back. Without an
  // authority they carry just the session id and the idempotency key.
  if (signer_authority) {
    options = std::move(options).with_signer_authority(sdk_signer_authority(*signer_authority));
  }
  return PreparedPublish{std::move(*client), std::move(options)};
}

// Common tail of the publishes. The idempotency key comes in separately because the result echoes
// the caller's key and does not read one from the receipt.
std::expected<BridgeEventPublishResult, DaemonRpcError> event_result(
    const std::expected<sdk::SdkPublishReceipt, sdk::SdkPublishError>& receipt,
    const std::optional<std::string>& idempotency_key, std::string_view label) {
  if (!receipt) return std::unexpected(map_sdk_publish_error(receipt.error()));
  return map_event_publish_receipt(*receipt, idempotency_key, label);
}

}  // namespace

std::expected<sdk::FenwoldSdkClient, DaemonRpcError> actor_write_sdk_client(
    const config::RuntimeConfig& config) {
  auto target = services::provider::resolve_actor_write_plane_target(config);
  if (!target) {
    return std::unexpected(DaemonRpcError(Kind::Unconfigured, std::move(target.error())));
  }
  // The target may come without a token, and the config below dereferences it, so this check has
  // to stay ahead of from_config().
  if (!target->bearer_token) {
    return std::unexpected(DaemonRpcError(
        Kind::Unconfigured, "actor write plane target is missing a bridge bearer token"));
  }
  // The 10000 ms are the 10-second limit that the header states, so the two change together. The
  // revealed token is copied into a string that the config owns.
  auto client = sdk::FenwoldSdkClient::from_config({
      .environment = fenwold_sdk::config::SdkEnvironment::custom,
      .relay = {},
      .fenwoldd = {target->url},
      .bearer_token = std::string(target->bearer_token->reveal()),
      .timeout_ms = 10000,
      .transport = fenwold_sdk::config::SdkTransportMode::Fenwoldd,
      .signer_mode = fenwold_sdk::config::SdkSignerMode::nip46,
  });
  // A config that the SDK refuses is Unconfigured too, which leaves this function with no other
  // kind of failure.
  if (!client) return std::unexpected(DaemonRpcError(Kind::Unconfigured, client.error().message()));
  return std::move(*client);
}

// Filled by position, so the order here must follow the SDK type's own fields; two fields of the
// same type could be swapped without a compile error.
sdk::SdkFenwolddSignerAuthority sdk_signer_authority(const ActorWriteSignerAuthority& authority) {
  return {authority.provider_runtime_id, authority.account_identity_id,
          authority.provider_signer_session_id};
}

DaemonRpcError map_sdk_publish_error(const sdk::SdkPublishError& error) {
  // For a config error the message is taken from the inner error, not from the publish error
  // around it as in the other two cases.
  if (const auto* config = std::get_if<sdk::SdkPublishError::Config>(&error.value())) {
    return {Kind::Unconfigured, config->error.message()};
  }
  if (std::holds_alternative<sdk::SdkPublishError::Fenwoldd>(error.value())) {
    return {Kind::Rejected, error.message()};
  }
  // Whatever alternative is not tested above ends here, including one that the SDK might add.
  return {Kind::Unavailable, error.message()};
}

// Accepts a receipt only if it came over the daemon transport and holds the three values that the
// result keeps as plain strings; other gaps are passed on as they are. With label "farm" and no
// job id, the caller gets Unexpected with "sdk farm publish did not return a job id".
std::expected<BridgeEventPublishResult, DaemonRpcError> map_event_publish_receipt(
    const sdk::SdkPublishReceipt& receipt, const std::optional<std::string>& idempotency_key,
    std::string_view label) {
  const auto* daemon = std::get_if<sdk::SdkTransportReceipt::Fenwoldd>(&receipt.transport.value);
  const auto missing = [&](std::string_view what) {
    return std::unexpected(
        DaemonRpcError(Kind::Unexpected, fmt::format("sdk {} publish {}", label, what)));
  };
  // Has to come first: get_if gives null for a receipt of another transport, and the checks below
  // dereference the pointer.
  if (daemon == nullptr) return missing("returned a non-fenwoldd transport receipt");
  if (!daemon->job_id) return missing("did not return a job id");
  if (!daemon->job_status) return missing("did not return a job status");
  if (!daemon->signer_mode) return missing("did not return a signer mode");
  // Event id and kind come from the receipt itself, the key from the caller and the rest from the
  // daemon's part of the receipt.
  return BridgeEventPublishResult{
      .job_id = *daemon->job_id,
      .job_status = *daemon->job_status,
      .signer_mode = *daemon->signer_mode,
      .idempotency_key = idempotency_key,
      .signer_session_id = daemon->signer_session_id,
      .event_id = receipt.event_id,
      .event_addr = daemon->event_address,
      .event_kind = receipt.event_kind,
      .deduplicated = daemon->deduplicated,
  };
}

std::expected<BridgeEventPublishResult, DaemonRpcError> bridge_profile_publish(
    const config::RuntimeConfig& config, const fenwold_events::profile::FenwoldProfile& profile,
    std::optional<fenwold_events::profile::FenwoldProfileType> profile_type,
    const std::optional<std::string>& idempotency_key,
    const std::optional<std::string>& signer_session_id,
    const std::optional<ActorWriteSignerAuthority>& signer_authority) {
  auto prepared = prepare(config, "profile", idempotency_key, signer_session_id, signer_authority);
  FENWOLD_TRY(prepared);
  return event_result(sdk::ProfileClient(prepared->client)
                          .publish_profile_via_fenwoldd_with_options(profile, profile_type,
                                                                     prepared->options),
                      idempotency_key, "profile");
}

std::expected<BridgeEventPublishResult, DaemonRpcError> bridge_farm_publish(
    const config::RuntimeConfig& config, const fenwold_events::farm::FenwoldFarm& farm,
    const std::optional<std::string>& idempotency_key,
    const std::optional<std::string>& signer_session_id,
    const std::optional<ActorWriteSignerAuthority>& signer_authority) {
  auto prepared = prepare(config, "farm", idempotency_key, signer_session_id, signer_authority);
  FENWOLD_TRY(prepared);
  return event_result(sdk::FarmClient(prepared->client)
                          .publish_farm_via_fenwoldd_with_options(farm, prepared->options),
                      idempotency_key, "farm");
}

std::expected<BridgeEventPublishResult, DaemonRpcError> bridge_listing_publish(
    const config::RuntimeConfig& config, const fenwold_events::listing::FenwoldListing& listing,
    std::uint32_t kind, const std::optional<std::string>& idempotency_key,
    const std::optional<std::string>& signer_session_id,
    const std::optional<ActorWriteSignerAuthority>& signer_authority) {
  // Tested before prepare(), so a wrong kind is refused even when nothing is configured. Kind
  // 30403 gives Unavailable with "sdk listing publish only supports kind 30402, got 30403". The
  // number is not handed to the SDK.
  if (kind != 30402) {
    return std::unexpected(
        DaemonRpcError(Kind::Unavailable,
                       fmt::format("sdk listing publish only supports kind 30402, got {}", kind)));
  }
  auto prepared = prepare(config, "listing", idempotency_key, signer_session_id, signer_authority);
  FENWOLD_TRY(prepared);
  return event_result(sdk::ListingClient(prepared->client)
                          .publish_listing_via_fenwoldd_with_options(listing, prepared->options),
                      idempotency_key, "listing");
}

std::expected<BridgeOrderRequestResult, DaemonRpcError> bridge_order_request(
    const config::RuntimeConfig& config, const fenwold_events::trade::FenwoldTradeOrder& order,
    const std::optional<std::string>& idempotency_key,
    const std::optional<std::string>& signer_session_id,
    const std::optional<ActorWriteSignerAuthority>& signer_authority) {
  auto prepared = prepare(config, "order", idempotency_key, signer_session_id, signer_authority);
  FENWOLD_TRY(prepared);
  // Orders take the same receipt mapping as the other records, so the same missing values are
  // refused with the same wording.
  auto result =
      event_result(sdk::TradeClient(prepared->client)
                       .publish_order_request_via_fenwoldd_with_options(order, prepared->options),
                   idempotency_key, "order");
  FENWOLD_TRY(result);
  // The members are moved out, as `result` is not read again. event_kind is dropped because the
  // order result has no such field. Designated initialisers must keep the declaration order of the
  // struct.
  return BridgeOrderRequestResult{
      .job_id = std::move(result->job_id),
      .job_status = std::move(result->job_status),
      .signer_mode = std::move(result->signer_mode),
      .idempotency_key = std::move(result->idempotency_key),
      .signer_session_id = std::move(result->signer_session_id),
      .event_id = std::move(result->event_id),
      .event_addr = std::move(result->event_addr),
      .deduplicated = result->deduplicated,
  };
}

}  // namespace fenwold::services::daemon
