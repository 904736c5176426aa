/*
 * Turns a typed event (farm, listing, profile or trade order) into one JSON-RPC publish call to
 * the fenwoldd daemon and turns the reply into a receipt. A client starts in from_config, which
 * resolves the one address its transport needs and stores it beside the config. Each typed publish
 * method builds its own params, adds the shared signer and idempotency members, and hands them to
 * FenwoldSdkClient::publish. That method checks transport and signer mode before any network work,
 * so a refused call sends nothing. Failures come back as SdkPublishError values, whose text is
 * made only when message() is called.
 */
#include "fenwold/platform/result/try.hpp"
#include "fenwold_sdk/client.hpp"

#include <fmt/format.h>

namespace fenwold_sdk::client {
namespace {

namespace json = fenwold::platform::json;
using config::SdkSignerMode;
using config::SdkTransportMode;

// The params every publish shares, beside the method's own members.
json::Value publish_params(json::Object members, const SdkFenwolddPublishOptions& options) {
  // The option is named signer_session_ref here but travels as signer_session_id. The order of
  // these appends does not show in the request, because the body is written with sorted keys.
  members.push_back({"signer_session_id", json::Value(options.signer_session_ref)});
  // An unset option is left out of the params altogether rather than sent as null.
  if (options.signer_authority) {
    members.push_back({"signer_authority", json::to_value(*options.signer_authority)});
  }
  if (options.idempotency_key) {
    members.push_back({"idempotency_key", json::Value(*options.idempotency_key)});
  }
  return json::Value(std::move(members));
}

}  // namespace

SdkFenwolddPublishOptions SdkFenwolddPublishOptions::from_signer_session_ref(
    std::string session_id) {
  return {.signer_session_ref = std::move(session_id)};
}

// Callable only on a temporary or a moved-from-here value, so it chains straight after
// from_signer_session_ref. The result is moved out, which leaves the object it was called on in a
// moved-from state.
SdkFenwolddPublishOptions SdkFenwolddPublishOptions::with_signer_authority(
    SdkFenwolddSignerAuthority authority) && {
  signer_authority = std::move(authority);
  return std::move(*this);
}

// Picks the text by the alternative held in value_. A new alternative needs its own overload in
// Text, or the visit does not compile.
std::string SdkPublishError::message() const {
  struct Text {
    std::string operator()(const Config& config) const { return config.error.message(); }
    std::string operator()(const UnsupportedTransport& refused) const {
      return fmt::format("{} requires a different sdk transport mode than {}", refused.operation,
                         config::to_text(refused.transport));
    }
    std::string operator()(const SignerModeMismatch& refused) const {
      return fmt::format("{} requires signer mode `{}` for {} transport, got `{}`",
                         refused.operation, config::to_text(refused.required),
                         config::to_text(refused.transport), config::to_text(refused.actual));
    }
    std::string operator()(const Fenwoldd& failed) const { return failed.message; }
  };
  return std::visit(Text{}, value_);
}

// Takes the response by value so that its strings can be moved into the receipt instead of copied.
// The event id and kind sit at the top of the receipt, and the job details go under the Fenwoldd
// transport.
SdkPublishReceipt sdk_publish_receipt_from_fenwoldd_bridge_response(
    SdkFenwolddBridgePublishResponse response) {
  auto& job = response.job;
  return {
      .transport = {SdkTransportReceipt::Fenwoldd{
          .job_id = std::move(job.job_id),
          .job_status = std::move(job.status),
          .signer_mode = std::move(job.signer_mode),
          .signer_session_id = std::move(job.signer_session_id),
          .event_address = std::move(job.event_addr),
          .deduplicated = response.deduplicated,
          .relay_count = job.relay_count,
          .acknowledged_relay_count = job.acknowledged_relay_count,
      }},
      .event_id = std::move(job.event_id),
      .event_kind = job.event_kind,
  };
}

// Only the address of the chosen transport is resolved. A custom environment with an endpoint but
// no relays therefore works for Fenwoldd and fails for RelayDirect. The address that is not used
// stays empty in the client.
std::expected<FenwoldSdkClient, SdkConfigError> FenwoldSdkClient::from_config(
    FenwoldSdkConfig config) {
  if (config.transport == SdkTransportMode::Fenwoldd) {
    // Resolved before config is moved into the client, since the lookup reads config.
    auto endpoint = config.resolved_fenwoldd_endpoint();
    FENWOLD_TRY(endpoint);
    return FenwoldSdkClient(std::move(config), std::move(*endpoint), {});
  }
  auto relays = config.resolved_relay_urls();
  FENWOLD_TRY(relays);
  return FenwoldSdkClient(std::move(config), {}, std::move(*relays));
}

// Shared path of all typed publish methods. The operation name appears only in refusals, while
// method is what the daemon is asked to run. Callers pass a constant request id, so two calls of
// one method carry the same id.
std::expected<SdkPublishReceipt, SdkPublishError> FenwoldSdkClient::publish(
    std::string_view operation, std::string_view request_id, std::string_view method,
    json::Value params) const {
  // The transport is checked before the signer mode, so a RelayDirect client with a draft_only
  // signer is told about its transport. It also has an empty endpoint_, so it must not get as far
  // as the call below.
  if (config_.transport == SdkTransportMode::RelayDirect) {
    return std::unexpected(SdkPublishError(SdkPublishError::UnsupportedTransport{
        std::string(operation), SdkTransportMode::RelayDirect}));
  }
  if (config_.signer_mode != SdkSignerMode::nip46) {
    return std::unexpected(SdkPublishError(SdkPublishError::SignerModeMismatch{
        std::string(operation), SdkSignerMode::nip46, SdkTransportMode::Fenwoldd,
        config_.signer_mode}));
  }
  auto response = adapters::fenwoldd::jsonrpc_call<SdkFenwolddBridgePublishResponse>(
      endpoint_, config_.bearer_token, config_.timeout_ms, request_id, method, params);
  if (!response) {
    // Adapter errors of every kind are reduced to their text here, so callers cannot tell a
    // timeout from an RPC error except by the message.
    return std::unexpected(SdkPublishError(SdkPublishError::Fenwoldd{response.error().text()}));
  }
  return sdk_publish_receipt_from_fenwoldd_bridge_response(std::move(*response));
}

std::expected<SdkPublishReceipt, SdkPublishError>
FarmClient::publish_farm_via_fenwoldd_with_options(
    const fenwold_events::farm::FenwoldFarm& farm,
    const SdkFenwolddFarmPublishOptions& options) const {
  // The kind is a separate member beside the farm. publish_params then appends the shared members
  // to the same object, so the names used here must differ from those.
  json::Object members{{"farm", json::to_value(farm)}, {"kind", json::Value(30340)}};
  return client_.publish("farm.publish_via_fenwoldd", "fenwold-sdk-farm-publish",
                         "bridge.farm.publish", publish_params(std::move(members), options));
}

std::expected<SdkPublishReceipt, SdkPublishError>
ListingClient::publish_listing_via_fenwoldd_with_options(
    const fenwold_events::listing::FenwoldListing& listing,
    const SdkFenwolddListingPublishOptions& options) const {
  json::Object members{{"listing", json::to_value(listing)}, {"kind", json::Value(30402)}};
  return client_.publish("listing.publish_via_fenwoldd", "fenwold-sdk-listing-publish",
                         "bridge.listing.publish", publish_params(std::move(members), options));
}

std::expected<SdkPublishReceipt, SdkPublishError>
ProfileClient::publish_profile_via_fenwoldd_with_options(
    const fenwold_events::profile::FenwoldProfile& profile,
    std::optional<fenwold_events::profile::FenwoldProfileType> profile_type,
    const SdkFenwolddProfilePublishOptions& options) const {
  json::Object members{{"profile", json::to_value(profile)}};
  // Without a profile type the member is absent, not null. Unlike farms and listings, a profile is
  // sent without a kind member.
  if (profile_type) members.push_back({"profile_type", json::to_value(*profile_type)});
  return client_.publish("profile.publish_via_fenwoldd", "fenwold-sdk-profile-publish",
                         "bridge.profile.publish", publish_params(std::move(members), options));
}

std::expected<SdkPublishReceipt, SdkPublishError>
TradeClient::publish_order_request_via_fenwoldd_with_options(
    const fenwold_events::trade::FenwoldTradeOrder& order,
    const SdkFenwolddOrderRequestPublishOptions& options) const {
  json::Object members{{"order", json::to_value(order)}};
  return client_.publish("trade.publish_order_request_via_fenwoldd",
                         "fenwold-sdk-order-request-publish", "bridge.order.request",
                         publish_params(std::move(members), options));
}

}  // namespace fenwold_sdk::client
