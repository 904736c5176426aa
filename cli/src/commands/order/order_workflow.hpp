#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "commands/order/order_draft.hpp"
#include "commands/order/order_views.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "ulvo/features/trade_listing/handlers/dvm/expected_requests.hpp"

// The client's window onto the trade workflow worker's record of an order:
// a one-shot read of the worker's state file, and a wait that runs the
// worker in this process against the local relay until the order settles.
// Both need the "workflow.trade" binding to the managed worker, the
// repo_local path profile and the canonical local relay among the relays.
namespace fenwold::commands::order {

inline constexpr std::string_view workflow_source =
    "local order drafts · substrate-authoritative workflow state";

struct WorkflowContext {
  std::string relay_url;
  std::filesystem::path identity_path;  // the worker's sealed identity
  std::filesystem::path state_path;     // the worker's state file
};

// Why the worker's view cannot be had; shown as the state words
// "unconfigured", "unavailable" and "error".
struct WorkflowResolutionError {
  enum class Kind { Unconfigured, Unavailable, Error };
  Kind kind;
  std::string message;

  // This failure as the state of a view whose states include the three:
  // the worker's record as it leaves it, or the watch it ends.
  template <class State>
  State state() const {
    switch (kind) {
      case Kind::Unconfigured:
        return State::unconfigured;
      case Kind::Unavailable:
        return State::unavailable;
      case Kind::Error:
        return State::error;
    }
    std::unreachable();
  }
};

using WorkflowResult = std::expected<std::optional<OrderWorkflowView>, WorkflowResolutionError>;

// None without a "workflow.trade" binding; else the context, or the first
// precondition that fails.
std::expected<std::optional<WorkflowContext>, WorkflowResolutionError> resolve_workflow_context(
    const fenwold::config::RuntimeConfig& config);

// The order request a draft's own submission sent: the event the daemon
// reported and the draft's buyer. None before a submission recorded its
// event.
using OwnOrderRequest = ulvo::features::trade_listing::handlers::dvm::ExpectedOrderRequest;
std::optional<OwnOrderRequest> own_order_request(const OrderDraftDocument& document);

// The text of an order whose workflow record another request started.
std::string claimed_reason(std::string_view order_id);

// The order's entry in the worker's state file; none when the file or the
// entry is not there. Only an entry that `own` started (its root and its
// buyer) is the order's record: any other is the "error" view
// "order `{id}` was claimed by another request", naming that request as
// its root.
std::expected<std::optional<OrderWorkflowView>, std::string> load_order_workflow_view(
    const std::filesystem::path& state_path, std::string_view order_id,
    const std::optional<OwnOrderRequest>& own);

// One read of the state file for the draft's order; nothing runs and
// nothing is written.
WorkflowResult resolve_order_workflow_snapshot(const fenwold::config::RuntimeConfig& config,
                                               const OrderDraftDocument& document);

// Runs the worker against the local relay only, expecting the draft's own
// request for its order id, and polls its state file every 250 ms for at
// most 60 s until the order is "declined", "cancelled" or "completed", or
// is found claimed by another request. A present view is always one of
// these.
WorkflowResult wait_for_order_workflow_truth(const fenwold::config::RuntimeConfig& config,
                                             const platform::clock::Clock& clock,
                                             const OrderDraftDocument& document);

// How far back the worker first reads when its state has no last event:
// five minutes before the submission, at most a day.
std::uint64_t initial_lookback_secs(const OrderDraftDocument& document, std::uint64_t now);

}  // namespace fenwold::commands::order
