/*
 * Builds the `order list` and `order history` views from the draft files on disk. Both collect the
 * paths through draft_files, load the drafts one by one and sort the resulting rows newest first,
 * with ties broken by id. The list keeps a draft that fails to load as an error row, while the
 * history only counts it and also leaves out drafts that were not submitted. The finished rows
 * then decide whether the view is empty, ready or degraded.
 */
#include "commands/order/order_list.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "commands/order/order_checks.hpp"
#include "commands/order/order_draft.hpp"
#include "commands/order/order_view.hpp"
#include "commands/order/order_workflow.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::commands::order {
namespace {

using error::RuntimeError;

// The ".toml" entries of the drafts folder, in the folder's order; none
// when the folder is not there.
std::expected<std::optional<std::vector<std::filesystem::path>>, error::RuntimeError> draft_files(
    const fenwold::config::RuntimeConfig& config) {
  const std::filesystem::path folder = drafts_directory(config.paths.app_data_root);
  // Kept apart from an empty vector because history suggests `fenwold order ls` when the folder is
  // missing and `fenwold order new` when it holds nothing submitted.
  if (!draft_exists(folder)) {
    return std::nullopt;
  }
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // The error_code overloads report failure through `error` instead of throwing. A failed step
  // also leaves the iterator at the end, so only the check after the loop tells a broken read from
  // a finished one.
  std::filesystem::directory_iterator entries(folder, error);
  for (; !error && entries != std::filesystem::directory_iterator();
       entries.increment(error)) {
    const std::filesystem::path& path = entries->path();
    // The match is exact: `a.TOML` is skipped, and so is a file named just `.toml`, whose
    // extension is empty.
    if (path.extension() == ".toml") {
      files.push_back(path);
    }
  }
  if (error) {
    return std::unexpected(
        error::RuntimeError::wrap(error::RuntimeError::Kind::Io, error.message()));
  }
  return files;
}

// File names may hold bytes that are not UTF-8, and the stem ends up as a row's id. `ord_a.toml`
// gives `ord_a`; a stem that does not validate gives `unknown`.
std::string stem_or_unknown(const std::filesystem::path& path) {
  std::string stem = path.stem().string();
  return platform::text::validate_utf8(stem) ? stem : "unknown";
}

OrderSummaryView summary_row(const fenwold::config::RuntimeConfig& config,
                             const std::filesystem::path& path) {
  auto loaded = load_draft(path);
  // A draft that fails to load still gets a row, so one bad file does not hide the others. Its id
  // comes from the file name, as there is no document to read it from, and an unreadable
  // modification time becomes 0, which sorts last.
  if (!loaded) {
    return {.id = stem_or_unknown(path),
            .state = OrderDraftState::error,
            .file = shown_path(path),
            .updated_at_unix = modified_unix(path).value_or(0),
            .issues = {issue("draft", std::move(loaded).error())}};
  }
  OrderDraftDocument& document = loaded->document;
  // Must run before the return below, which moves fields out of `document`.
  OrderDraftInspection inspection = inspect_document(config, document, false);
  return {.id = document.order.order_id,
          .state = inspection.state,
          .ready_for_submit = inspection.ready_for_submit,
          .file = shown_path(path),
          .listing_lookup = std::move(document.listing_lookup),
          .listing_addr = std::move(inspection.listing_addr),
          .buyer_account_id = std::move(document.buyer_account_id),
          .item_count = document.order.items.size(),
          .updated_at_unix = loaded->updated_at_unix,
          .job = std::move(inspection.job),
          .issues = std::move(inspection.issues)};
}

// The draft must have a submission, since it is dereferenced here without a check; history makes
// sure of that. It is taken by value so that its fields can be moved into the entry.
OrderHistoryEntryView history_entry(const fenwold::config::RuntimeConfig& config,
                                    LoadedOrderDraft draft) {
  OrderDraftDocument& document = draft.document;
  std::optional<OrderJobView> job = submission_job_view(config, document, true);
  std::optional<OrderWorkflowView> workflow;
  if (auto snapshot = resolve_order_workflow_snapshot(config, document)) {
    workflow = std::move(*snapshot);
  }
  // Worked out before `job` and `workflow` are moved away. Without a job view the state starts
  // from `recorded`.
  OrderJobStatus state =
      preferred_order_state(job ? job->state : OrderJobState::recorded, workflow);
  return {.id = document.order.order_id,
          .state = std::move(state),
          .listing_lookup = std::move(document.listing_lookup),
          .listing_addr = non_empty_string(document.order.listing_addr),
          .buyer_account_id = std::move(document.buyer_account_id),
          .submitted_at_unix = document.submission->submitted_at_unix,
          .updated_at_unix = draft.updated_at_unix,
          .job = std::move(job),
          .workflow = std::move(workflow)};
}

}  // namespace

std::expected<OrderListView, error::RuntimeError> list(
    const fenwold::config::RuntimeConfig& config) {
  OrderListView view{.source = std::string(local_first_source)};
  auto files = draft_files(config);
  FENWOLD_TRY(files);
  // A missing folder becomes an empty vector here, so it ends in the same empty state as a folder
  // without drafts.
  for (const std::filesystem::path& path : files->value_or(std::vector<std::filesystem::path>{})) {
    view.orders.push_back(summary_row(config, path));
  }
  // Rows (b, 200), (c, 100) and (a, 200) come out as a, b, c. Being stable, the sort keeps folder
  // order for rows equal in both time and id, such as two `unknown` ones.
  std::ranges::stable_sort(view.orders, [](const auto& left, const auto& right) {
    if (left.updated_at_unix != right.updated_at_unix) {
      return left.updated_at_unix > right.updated_at_unix;
    }
    return left.id < right.id;
  });
  view.count = view.orders.size();
  if (view.orders.empty()) {
    view.state = OrderListState::empty;
    view.actions = {"fenwold order new"};
  } else {
    // One error row is enough to mark the whole list degraded.
    const bool degraded = std::ranges::any_of(view.orders, [](const OrderSummaryView& row) {
      return row.state == OrderDraftState::error;
    });
    view.state = degraded ? OrderListState::degraded : OrderListState::ready;
  }
  return view;
}

std::expected<OrderHistoryView, error::RuntimeError> history(
    const fenwold::config::RuntimeConfig& config) {
  OrderHistoryView view{.source = std::string(job_lifecycle_source)};
  auto files = draft_files(config);
  FENWOLD_TRY(files);
  if (!*files) {
    view.state = OrderListState::empty;
    view.reason = "no submitted order drafts recorded yet";
    view.actions = {"fenwold order ls"};
    return view;
  }
  std::size_t invalid = 0;
  for (const std::filesystem::path& path : **files) {
    auto loaded = load_draft(path);
    // A failed load is counted for the reason text below; a draft that loads but has no submission
    // is passed over without being counted.
    if (!loaded) {
      ++invalid;
    } else if (loaded->document.submission) {
      view.orders.push_back(history_entry(config, std::move(*loaded)));
    }
  }
  // Sorts by submission time and falls back to the update time when there is none. An order
  // submitted at 100 and updated at 900 comes after one submitted at 500.
  std::ranges::stable_sort(view.orders, [](const auto& left, const auto& right) {
    const std::uint64_t left_key = left.submitted_at_unix.value_or(left.updated_at_unix);
    const std::uint64_t right_key = right.submitted_at_unix.value_or(right.updated_at_unix);
    if (left_key != right_key) {
      return left_key > right_key;
    }
    return left.id < right.id;
  });
  view.count = view.orders.size();
  const bool failing = std::ranges::any_of(view.orders, [](const auto& entry) {
    return entry.state.own == OrderJobState::unavailable || entry.state.own == OrderJobState::error;
  });
  // Emptiness is tested first, so a folder with only invalid drafts is reported as empty and not
  // as degraded.
  if (view.orders.empty()) {
    view.state = OrderListState::empty;
    view.reason = "no submitted order drafts recorded yet";
    view.actions = {"fenwold order new"};
  } else if (invalid > 0) {
    // Takes precedence over failing entries, which on their own give a degraded state without a
    // reason. One skipped draft reads `1 invalid order draft file skipped`, two read `2 invalid
    // order draft files skipped`.
    view.state = OrderListState::degraded;
    view.reason = fmt::format("{} invalid order draft file{} skipped while building history",
                              invalid, invalid == 1 ? "" : "s");
  } else {
    view.state = failing ? OrderListState::degraded : OrderListState::ready;
  }
  return view;
}

}  // namespace fenwold::commands::order
