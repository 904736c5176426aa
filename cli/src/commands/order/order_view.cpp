/*
 * Builds the view of a single draft for `order view` and holds helpers that submit shares. get
 * finds and loads the draft, and view_from_loaded joins the document with its inspection, its
 * workflow and the suggested next steps. A missing or unreadable draft is still a view, with the
 * state and reason set, so get has no error result.
 */
#include "commands/order/order_view.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "commands/order/order_checks.hpp"
#include "commands/order/order_workflow.hpp"
#include "fenwold/platform/fs/status.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_events/trade/order.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::commands::order {
namespace {

std::vector<OrderDraftItemView> item_views(const std::vector<OrderDraftItem>& items) {
  std::vector<OrderDraftItemView> views;
  views.reserve(items.size());
  for (const OrderDraftItem& item : items) {
    views.push_back({.bin_id = item.bin_id, .bin_count = item.bin_count});
  }
  return views;
}

}  // namespace

bool draft_exists(const std::filesystem::path& path) {
  auto exists = platform::fs::path_exists(path);
  // A failed check counts as existing, so that the caller goes on to load the draft instead of
  // calling it missing.
  return !exists || *exists;
}

std::optional<std::string> workflow_order_status(const std::optional<OrderWorkflowView>& workflow) {
  if (!workflow) return std::nullopt;
  // Only a word listed in order_status_names is passed on; a workflow state outside that list
  // gives nothing, just as no workflow does.
  const std::string_view status = output::word_of(workflow->state);
  if (std::ranges::find(fenwold_events::trade::order_status_names, status) ==
      fenwold_events::trade::order_status_names.end()) {
    return std::nullopt;
  }
  return std::string(status);
}

std::vector<std::string> actions_for_document(const LoadedOrderDraft& draft,
                                              const std::filesystem::path& path,
                                              const std::vector<OrderIssueView>& issues) {
  const OrderDraftDocument& document = draft.document;
  // The edit hint is given even when issues is empty, so the result always has at least one
  // action.
  std::vector<std::string> actions{
      output::suggested_command("edit", {shown_path(path)}) +
      " and fill the remaining draft fields"};
  // Either an account id or a filled public key is enough to leave this hint out.
  if (!document.buyer_account_id && platform::text::is_blank(document.order.buyer_pubkey)) {
    actions.emplace_back("fenwold account new");
  }
  // Matches issues on a single item, such as "order.items[0].bin_id", but not one on "order.items"
  // as a whole; an empty list is caught by the test below.
  const bool item_issue = std::ranges::any_of(
      issues, [](const OrderIssueView& issue) { return issue.field.starts_with("order.items["); });
  if (document.order.items.empty() || item_issue) {
    actions.push_back(output::suggested_command("fenwold order get", {document.order.order_id}));
  }
  return actions;
}

OrderGetView view_from_loaded(const fenwold::config::RuntimeConfig& config, LoadedOrderDraft draft,
                              bool live_lookup) {
  OrderDraftDocument& document = draft.document;
  OrderDraftInspection inspection = inspect_document(config, document, live_lookup);
  std::optional<OrderWorkflowView> workflow;
  // A snapshot that cannot be resolved is dropped without a message: the view is still built, with
  // no workflow.
  if (auto snapshot = resolve_order_workflow_snapshot(config, document)) {
    workflow = std::move(*snapshot);
  }
  // Has to run before the return below, which moves the issues, the job and parts of the document
  // into the view.
  std::vector<std::string> actions = actions_for_document(draft, draft.path, inspection.issues);
  if (inspection.job) {
    actions.push_back(output::suggested_command("fenwold job get", {inspection.job->job_id}));
    actions.emplace_back("fenwold order history");
  }
  // Braced initializers run from left to right, so the state reads workflow before it is moved
  // further down. The listing address and seller key come from the inspection, not straight from
  // the document.
  return {.state = preferred_order_state(OrderGetStatus(inspection.state), workflow),
          .source = std::string(local_first_source),
          .lookup = document.order.order_id,
          .order_id = document.order.order_id,
          .file = shown_path(draft.path),
          .listing_lookup = std::move(document.listing_lookup),
          .listing_addr = std::move(inspection.listing_addr),
          .buyer_account_id = std::move(document.buyer_account_id),
          .buyer_pubkey = non_empty_string(document.order.buyer_pubkey),
          .seller_pubkey = std::move(inspection.seller_pubkey),
          .ready_for_submit = inspection.ready_for_submit,
          .items = item_views(document.order.items),
          .updated_at_unix = draft.updated_at_unix,
          .job = std::move(inspection.job),
          .workflow = std::move(workflow),
          .issues = std::move(inspection.issues),
          .actions = std::move(actions)};
}

OrderGetView get(const fenwold::config::RuntimeConfig& config, const std::string& key) {
  const std::filesystem::path path = draft_lookup_path(config.paths.app_data_root, key);
  // Used only for the missing and error outcomes, where the key is all that is known; a loaded
  // draft gets a new view whose lookup is the document's order id.
  OrderGetView view{
      .source = std::string(local_first_source), .lookup = key, .file = shown_path(path)};
  if (!draft_exists(path)) {
    view.state = OrderDraftState::missing;
    view.reason = fmt::format("order draft `{}` was not found", key);
    view.actions = {"fenwold order ls", "fenwold order new"};
    return view;
  }
  auto loaded = load_draft(path);
  if (!loaded) {
    view.state = OrderDraftState::error;
    view.reason = std::move(loaded).error();
    return view;
  }
  return view_from_loaded(config, std::move(*loaded), true);
}

}  // namespace fenwold::commands::order
