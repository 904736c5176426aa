#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fenwold_events/farm.hpp"
#include "fenwold_events/listing.hpp"
#include "fenwold_events/profile.hpp"
#include "fenwold_events/trade/order.hpp"
#include "fenwold_sdk/config.hpp"
#include "fenwold_sdk/fenwoldd_adapter.hpp"

namespace fenwold_sdk::client {

using adapters::fenwoldd::SdkFenwolddBridgePublishResponse;
using adapters::fenwoldd::SdkFenwolddSignerAuthority;
using config::FenwoldSdkConfig;
using config::SdkConfigError;

// The options of one publish; the four records share this shape.
struct SdkFenwolddPublishOptions {
  std::string signer_session_ref;
  std::optional<std::string> idempotency_key{};
  std::optional<SdkFenwolddSignerAuthority> signer_authority{};

  // The session alone: no idempotency key, no signer authority.
  static SdkFenwolddPublishOptions from_signer_session_ref(std::string session_id);
  SdkFenwolddPublishOptions with_signer_authority(SdkFenwolddSignerAuthority authority) &&;
};
using SdkFenwolddFarmPublishOptions = SdkFenwolddPublishOptions;
using SdkFenwolddListingPublishOptions = SdkFenwolddPublishOptions;
using SdkFenwolddProfilePublishOptions = SdkFenwolddPublishOptions;
using SdkFenwolddOrderRequestPublishOptions = SdkFenwolddPublishOptions;

// The daemon's part of a receipt.
struct SdkFenwolddTransportReceipt {
  std::optional<std::string> job_id{};
  std::optional<std::string> job_status{};
  std::optional<std::string> signer_mode{};
  std::optional<std::string> signer_session_id{};
  std::optional<std::string> event_address{};
  bool deduplicated = false;
  std::optional<std::uint64_t> relay_count{};
  std::optional<std::uint64_t> acknowledged_relay_count{};
};

// Straight to relays; no call here produces it.
struct SdkRelayDirectTransportReceipt {};

struct SdkTransportReceipt {
  using Fenwoldd = SdkFenwolddTransportReceipt;
  using RelayDirect = SdkRelayDirectTransportReceipt;
  std::variant<Fenwoldd, RelayDirect> value{};
};

struct SdkPublishReceipt {
  SdkTransportReceipt transport{};
  std::optional<std::string> event_id{};
  std::optional<std::uint32_t> event_kind{};
};

class SdkPublishError {
 public:
  struct Config {
    SdkConfigError error;
  };
  struct UnsupportedTransport {
    std::string operation;
    config::SdkTransportMode transport;
  };
  struct SignerModeMismatch {
    std::string operation;
    config::SdkSignerMode required;
    config::SdkTransportMode transport;
    config::SdkSignerMode actual;
  };
  struct Fenwoldd {
    std::string message;
  };
  using Value = std::variant<Config, UnsupportedTransport, SignerModeMismatch, Fenwoldd>;

  explicit SdkPublishError(Value value) : value_(std::move(value)) {}
  const Value& value() const { return value_; }
  std::string message() const;

 private:
  Value value_;
};

SdkPublishReceipt sdk_publish_receipt_from_fenwoldd_bridge_response(
    SdkFenwolddBridgePublishResponse response);

// The platform client: the resolved target and the configuration, read-only
// once built. It holds no connection; each publish makes its own request.
class FenwoldSdkClient {
 public:
  // Resolves the daemon endpoint for the daemon transport, else the relays.
  static std::expected<FenwoldSdkClient, SdkConfigError> from_config(FenwoldSdkConfig config);

  const FenwoldSdkConfig& config() const { return config_; }
  // The endpoint for the daemon transport; empty otherwise.
  const std::string& endpoint() const { return endpoint_; }

  // One bridge publish: the transport and signer-mode tests, then one
  // JSON-RPC call within the configured timeout. Nothing is sent when a
  // test fails.
  std::expected<SdkPublishReceipt, SdkPublishError> publish(
      std::string_view operation, std::string_view request_id, std::string_view method,
      fenwold::platform::json::Value params) const;

 private:
  FenwoldSdkClient(FenwoldSdkConfig config, std::string endpoint,
                   std::vector<std::string> relays)
      : config_(std::move(config)), endpoint_(std::move(endpoint)), relays_(std::move(relays)) {}

  FenwoldSdkConfig config_;
  std::string endpoint_;
  std::vector<std::string> relays_;
};

// The publish clients borrow one SDK client and add nothing.
class FarmClient {
 public:
  explicit FarmClient(const FenwoldSdkClient& client) : client_(client) {}
  std::expected<SdkPublishReceipt, SdkPublishError> publish_farm_via_fenwoldd_with_options(
      const fenwold_events::farm::FenwoldFarm& farm,
      const SdkFenwolddFarmPublishOptions& options) const;

 private:
  const FenwoldSdkClient& client_;
};

class ListingClient {
 public:
  explicit ListingClient(const FenwoldSdkClient& client) : client_(client) {}
  std::expected<SdkPublishReceipt, SdkPublishError> publish_listing_via_fenwoldd_with_options(
      const fenwold_events::listing::FenwoldListing& listing,
      const SdkFenwolddListingPublishOptions& options) const;

 private:
  const FenwoldSdkClient& client_;
};

class ProfileClient {
 public:
  explicit ProfileClient(const FenwoldSdkClient& client) : client_(client) {}
  std::expected<SdkPublishReceipt, SdkPublishError> publish_profile_via_fenwoldd_with_options(
      const fenwold_events::profile::FenwoldProfile& profile,
      std::optional<fenwold_events::profile::FenwoldProfileType> profile_type,
      const SdkFenwolddProfilePublishOptions& options) const;

 private:
  const FenwoldSdkClient& client_;
};

class TradeClient {
 public:
  explicit TradeClient(const FenwoldSdkClient& client) : client_(client) {}
  std::expected<SdkPublishReceipt, SdkPublishError> publish_order_request_via_fenwoldd_with_options(
      const fenwold_events::trade::FenwoldTradeOrder& order,
      const SdkFenwolddOrderRequestPublishOptions& options) const;

 private:
  const FenwoldSdkClient& client_;
};

}  // namespace fenwold_sdk::client
