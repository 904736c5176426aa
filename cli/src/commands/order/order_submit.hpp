#pragma once

#include <expected>

#include "commands/order/order_family.hpp"
#include "commands/order/order_draft.hpp"
#include "commands/order/order_views.hpp"
#include "error/runtime_error.hpp"
#include "fenwold_events/trade/order.hpp"
#include "services/signer/actor_write_authority.hpp"
#include "services/daemon/daemon_rpc_error.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/clock/clock.hpp"

namespace fenwold::commands::order {

// `order submit`: sends a ready draft as an order request through the
// daemon and writes the daemon's answer into the draft's [submission],
// holding the draft's change lock from the read to the write-back. The
// request carries the given idempotency key, else "order.submit:{order id}".
// Refusals and daemon failures are views; only taking the lock or writing
// the draft back fails, and then the previous draft stays whole (a failed
// write-back names the order and the daemon job it became). The submission
// is dated by the clock.
std::expected<OrderSubmitView, error::RuntimeError> submit(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    const OrderSubmitArgs& args);

// The order request of the draft's [order], field for field, untrimmed.
fenwold_events::trade::FenwoldTradeOrder trade_order_from_document(
    const OrderDraftDocument& document);

OrderSubmitView order_submit_error_view(const LoadedOrderDraft& draft, const OrderSubmitArgs& args,
                                        const services::daemon::DaemonRpcError& error);

OrderSubmitView order_binding_error_view(fenwold::config::SignerMode signer_mode,
                                         const LoadedOrderDraft& draft, const OrderSubmitArgs& args,
                                         const services::signer::ActorWriteAuthorityError& error);

}  // namespace fenwold::commands::order
