#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "commands/farm/farm_family.hpp"
#include "services/farm/farm_config_document.hpp"
#include "services/farm/farm_encoding.hpp"
#include "commands/farm/farm_publish_views.hpp"
#include "services/daemon/daemon_failure.hpp"
#include "error/runtime_error.hpp"
#include "services/daemon/daemon_rpc_error.hpp"
#include "services/daemon/publish_bridge.hpp"

// The pieces of a farm publish: the two unsigned events, their
// idempotency keys, and the component each preview, daemon reply or
// daemon error becomes.
namespace fenwold::commands::farm {

inline constexpr std::string_view profile_publish_method = "bridge.profile.publish";
inline constexpr std::string_view farm_publish_method = "bridge.farm.publish";
using services::farm::farm_event_kind;
using services::farm::profile_event_kind;

struct PublishPreviews {
  FarmPublishEventView profile;
  FarmPublishEventView farm;  // with its address
};

// The profile (profile type farm) and the farm record as the events the
// daemon is to sign for `author`; "invalid farm profile: {}" or "invalid
// farm contract: {}" with the encoder's text, the profile checked first.
std::expected<PublishPreviews, error::RuntimeError> build_publish_previews(
    const services::farm::FarmConfigDocument& document, std::string_view author);

using services::farm::publish_refusal;
using services::farm::PublishRefusal;

// "{key trimmed}:{component}" when --idempotency-key was given; a blank
// key fails with "idempotency_key must not be empty".
std::expected<std::optional<std::string>, error::RuntimeError> component_idempotency_key(
    const FarmPublishArgs& args, std::string_view component);

// A component that was not sent: "not_submitted" with a preview,
// "unconfigured" without one.
FarmPublishComponentView preview_component(std::string_view method, std::uint32_t kind,
                                           const std::optional<std::string>& key,
                                           const FarmPublishArgs& args,
                                           const std::optional<FarmPublishEventView>& preview);

// A component the daemon answered: failed, deduplicated or its job status.
FarmPublishComponentView result_component(std::string_view method, std::uint32_t kind,
                                          const services::daemon::BridgeEventPublishResult& result,
                                          const FarmPublishArgs& args,
                                          const std::optional<FarmPublishEventView>& preview);

// Why nothing more was sent: the daemon refused or was not reached, or the
// signer gave no authority. The failure's state and next steps, and the
// message the view gives as its reason.
struct StateReason : services::daemon::DaemonFailure {
  std::string reason;
};

// The daemon's failure, an error with the contract hint.
StateReason daemon_error_state_reason(const services::daemon::DaemonRpcError& error);

// The preview component of `method` whose state and reason are the
// failure's; a printed job stays "not_submitted", as nothing was sent.
FarmPublishComponentView failed_component(std::string_view method, std::uint32_t kind,
                                          const std::optional<std::string>& key,
                                          const FarmPublishArgs& args,
                                          const std::optional<FarmPublishEventView>& preview,
                                          const StateReason& failure);

// The farm record's component when its own daemon call failed after the
// profile went through: the failure's state, in its printed job too.
FarmPublishComponentView daemon_error_component(const FarmPublishArgs& args,
                                                const std::optional<std::string>& key,
                                                const services::daemon::DaemonRpcError& error,
                                                const std::optional<FarmPublishEventView>& preview);

// Unavailable or failed: the farm record is then not sent.
bool component_failed(const FarmPublishComponentStatus& state);

// Published or deduplicated, by state or by job status.
bool component_done(const FarmPublishComponentView& component);

}  // namespace fenwold::commands::farm
