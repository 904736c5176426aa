#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/order/order_draft.hpp"
#include "commands/order/order_views.hpp"
#include "config/runtime_config.hpp"

// `order view` and the pieces the other order commands share with it.
namespace fenwold::commands::order {

inline constexpr std::string_view local_first_source = "local order drafts · local first";
inline constexpr std::string_view job_lifecycle_source =
    "local order drafts · durable job lifecycle";

// The worker's status word when it is one of the ten order status names.
std::optional<std::string> workflow_order_status(const std::optional<OrderWorkflowView>& workflow);

// The worker's status word when it is an order status name, else `state`
// unchanged.
template <class Own>
output::OwnOrReportedState<Own> preferred_order_state(
    output::OwnOrReportedState<Own> state, const std::optional<OrderWorkflowView>& workflow) {
  if (const std::optional<std::string> status = workflow_order_status(workflow)) {
    return output::OwnOrReportedState<Own>::of_word(*status);
  }
  return state;
}

// The edit line, "fenwold account new" without a buyer, and "fenwold order
// get {id}" once when the draft lacks items or an item has an issue.
std::vector<std::string> actions_for_document(const LoadedOrderDraft& draft,
                                              const std::filesystem::path& path,
                                              const std::vector<OrderIssueView>& issues);

// The full view of a loaded draft, with the worker's state when the
// workflow binding gives one.
OrderGetView view_from_loaded(const fenwold::config::RuntimeConfig& config, LoadedOrderDraft draft,
                              bool live_lookup);

// `order view`: "missing" and "error" are views too.
OrderGetView get(const fenwold::config::RuntimeConfig& config, const std::string& key);

// False only when nothing is at `path`. A path that cannot be looked at
// (a folder that may not be searched, a link to nothing) counts as there,
// so reading it reports why instead of calling the draft missing.
bool draft_exists(const std::filesystem::path& path);

}  // namespace fenwold::commands::order
