#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "services/account/account_summary_views.hpp"
#include "services/relay/relay_readiness.hpp"
#include "fenwold/platform/json/record.hpp"

namespace fenwold::commands::net {

// The result of `net status`; no relay session is opened.
struct NetStatusView {
  services::relay::RelayReadiness state{};
  std::string source{};   // the relay setting's source label
  std::string session{};  // "not_started" or "not_configured"
  std::uint64_t relay_count = 0;
  std::string publish_policy{};  // "any"
  std::string signer_mode{};     // "local" or "sirl"
  services::account::AccountResolutionView account_resolution{};
  std::optional<std::string> reason{};  // only without relays
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::net

namespace fenwold::platform::json {

template <>
struct RecordSchema<commands::net::NetStatusView> {
  using View = commands::net::NetStatusView;
  static constexpr std::string_view name = "NetStatusView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("session", &View::session),
      field("relay_count", &View::relay_count),
      field("publish_policy", &View::publish_policy),
      field("signer_mode", &View::signer_mode),
      field("account_resolution", &View::account_resolution),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions),
  };
};

}  // namespace fenwold::platform::json
