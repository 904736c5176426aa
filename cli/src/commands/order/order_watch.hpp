#pragma once

#include <expected>
#include <string_view>
#include <vector>

#include "commands/order/order_family.hpp"
#include "commands/order/order_draft.hpp"
#include "commands/order/order_views.hpp"
#include "error/runtime_error.hpp"
#include "services/daemon/daemon_rpc_error.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/clock/clock.hpp"

namespace fenwold::commands::order {

// `order watch`: polls the draft's recorded bridge job until it is
// terminal or `frames` polls were made, then, when the job's state allows
// it, waits for the worker's verdict on the order. `--frames 0` is a usage
// error; every other failure is a view. The worker's first look-back is
// reckoned from the clock's time.
std::expected<OrderWatchView, error::RuntimeError> watch(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    const cli::WatchArgs& args);

OrderWatchView order_watch_error_view(const LoadedOrderDraft& draft, std::uint64_t interval_ms,
                                      std::string job_id, std::vector<OrderWatchFrameView> frames,
                                      const services::daemon::DaemonRpcError& error);

OrderWorkflowView workflow_error_view(const LoadedOrderDraft& draft, OrderWorkflowState state,
                                      std::string message);

// False for "error", "failed", "missing", "unavailable" and "unconfigured".
bool job_state_allows_workflow_verification(std::string_view state);

}  // namespace fenwold::commands::order
