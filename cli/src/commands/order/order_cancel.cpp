/*
 * Answers a cancel request by explaining why it cannot be carried out; no path changes the draft
 * or its job. The checks run from missing file to unreadable draft to unsubmitted order, and each
 * returns a view with its own state and reason. Only a submitted draft reaches the final answer.
 */
#include "commands/order/order_cancel.hpp"

#include <fmt/format.h>

#include "commands/order/order_checks.hpp"
#include "commands/order/order_draft.hpp"
#include "commands/order/order_view.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::commands::order {

OrderCancelView cancel(const fenwold::config::RuntimeConfig& config, const std::string& key) {
  OrderCancelView view{.source = std::string(job_lifecycle_source), .lookup = key};
  const std::filesystem::path path = draft_lookup_path(config.paths.app_data_root, key);
  if (!draft_exists(path)) {
    view.state = OrderCancelState::missing;
    view.reason = fmt::format("order draft `{}` was not found", key);
    view.actions = {"fenwold order ls"};
    return view;
  }
  auto loaded = load_draft(path);
  if (!loaded) {
    view.state = OrderCancelState::error;
    view.reason = std::move(loaded).error();
    return view;
  }
  const OrderDraftDocument& document = loaded->document;
  view.order_id = document.order.order_id;
  // Passing false keeps this to the job details recorded in the draft. The result is empty when
  // there is no submission or its job id is blank.
  view.job = submission_job_view(config, document, false);
  if (!view.job) {
    view.state = OrderCancelState::not_submitted;
    view.reason = "order draft has not been submitted yet";
    view.actions = {output::suggested_command("fenwold order submit", {document.order.order_id})};
    return view;
  }
  view.state = OrderCancelState::unconfigured;
  view.reason =
      "durable order cancel needs trade-chain root and previous event refs that the current "
      "local order read plane does not persist yet";
  // Dereferencing submission relies on the check above: a job view exists only when the document
  // has a submission.
  view.actions = {"fenwold order history",
                  output::suggested_command("fenwold job get", {document.submission->job_id})};
  return view;
}

}  // namespace fenwold::commands::order
