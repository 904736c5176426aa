#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold_events/farm.hpp"
#include "fenwold_events/listing.hpp"
#include "fenwold_events/profile.hpp"
#include "fenwold_events/trade/order.hpp"
#include "fenwold_sdk/client.hpp"
#include "services/daemon/bridge_records.hpp"
#include "services/daemon/daemon_rpc_error.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::services::daemon {

// What the daemon made of one profile, farm or listing publish.
struct BridgeEventPublishResult {
  std::string job_id;
  std::string job_status;
  std::string signer_mode;
  std::optional<std::string> idempotency_key{};  // the caller's, echoed
  std::optional<std::string> signer_session_id{};
  std::optional<std::string> event_id{};
  std::optional<std::string> event_addr{};
  std::optional<std::uint32_t> event_kind{};
  bool deduplicated = false;
};

// What the daemon made of one order request.
struct BridgeOrderRequestResult {
  std::string job_id;
  std::string job_status;
  std::string signer_mode;
  std::optional<std::string> idempotency_key{};
  std::optional<std::string> signer_session_id{};
  std::optional<std::string> event_id{};
  std::optional<std::string> event_addr{};
  bool deduplicated = false;
};

// Each hands one actor-authored record to the write plane's daemon for
// signing under `signer_session_id` (required) and blocks until the reply
// or the 10-second limit. Failures are DaemonRpcError; an unreachable
// daemon is Rejected here.
std::expected<BridgeEventPublishResult, DaemonRpcError> bridge_profile_publish(
    const config::RuntimeConfig& config, const fenwold_events::profile::FenwoldProfile& profile,
    std::optional<fenwold_events::profile::FenwoldProfileType> profile_type,
    const std::optional<std::string>& idempotency_key,
    const std::optional<std::string>& signer_session_id,
    const std::optional<ActorWriteSignerAuthority>& signer_authority);

std::expected<BridgeEventPublishResult, DaemonRpcError> bridge_farm_publish(
    const config::RuntimeConfig& config, const fenwold_events::farm::FenwoldFarm& farm,
    const std::optional<std::string>& idempotency_key,
    const std::optional<std::string>& signer_session_id,
    const std::optional<ActorWriteSignerAuthority>& signer_authority);

// Only kind 30402 is published.
std::expected<BridgeEventPublishResult, DaemonRpcError> bridge_listing_publish(
    const config::RuntimeConfig& config, const fenwold_events::listing::FenwoldListing& listing,
    std::uint32_t kind, const std::optional<std::string>& idempotency_key,
    const std::optional<std::string>& signer_session_id,
    const std::optional<ActorWriteSignerAuthority>& signer_authority);

std::expected<BridgeOrderRequestResult, DaemonRpcError> bridge_order_request(
    const config::RuntimeConfig& config, const fenwold_events::trade::FenwoldTradeOrder& order,
    const std::optional<std::string>& idempotency_key,
    const std::optional<std::string>& signer_session_id,
    const std::optional<ActorWriteSignerAuthority>& signer_authority);

// The SDK client for the resolved write plane: custom environment, daemon
// transport, "nip46", 10 s, the target's url and token.
std::expected<fenwold_sdk::client::FenwoldSdkClient, DaemonRpcError> actor_write_sdk_client(
    const config::RuntimeConfig& config);

fenwold_sdk::client::SdkFenwolddSignerAuthority sdk_signer_authority(
    const ActorWriteSignerAuthority& authority);

DaemonRpcError map_sdk_publish_error(const fenwold_sdk::client::SdkPublishError& error);

// `label` names the record in messages ("profile", "farm", "listing").
std::expected<BridgeEventPublishResult, DaemonRpcError> map_event_publish_receipt(
    const fenwold_sdk::client::SdkPublishReceipt& receipt,
    const std::optional<std::string>& idempotency_key, std::string_view label);

}  // namespace fenwold::services::daemon
