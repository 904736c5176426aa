/*
 * Follows the daemon job of a submitted draft and ends with the latest state known for its order.
 * watch() loads the draft, needs a recorded submission in it, then polls the job and keeps a frame
 * for each job it reads, until the job is terminal, the frame limit is reached or the job cannot
 * be read. For a terminal job settle() may go on to the trade worker, whose answer then replaces
 * the job's word. Apart from a bad frame limit, problems come back as views with a state and a
 * reason.
 */
#include "commands/order/order_watch.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <utility>

#include "services/daemon/daemon_failure.hpp"
#include "commands/order/order_checks.hpp"
#include "commands/order/order_view.hpp"
#include "commands/order/order_workflow.hpp"
#include "services/daemon/client.hpp"
#include "services/daemon/job_mapping.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::commands::order {
namespace {

// Job states after which the trade worker is not asked. The exact word is compared, so a status
// that is not listed does lead to the worker.
constexpr std::array<std::string_view, 5> unverifiable_states{"error", "failed", "missing",
                                                              "unavailable", "unconfigured"};

// The end of a watch whose job reached a terminal state.
void settle(const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
            const LoadedOrderDraft& draft, const services::daemon::JobDetailView& job,
            OrderWatchView& view) {
  // Set first because it stays the answer when the worker is not asked or returns no record.
  view.state = OrderWatchStatus::of_word(job.state);
  if (!job_state_allows_workflow_verification(job.state)) {
    return;
  }
  WorkflowResult verdict = wait_for_order_workflow_truth(config, clock, draft.document);
  if (!verdict) {
    // One failure is told twice, as the state of the watch and as a workflow record, each in its
    // own enum.
    view.state = verdict.error().state<OrderWatchState>();
    view.source = std::string(workflow_source);
    view.reason = verdict.error().message;
    view.workflow =
        workflow_error_view(draft, verdict.error().state<OrderWorkflowState>(),
                            verdict.error().message);
  } else if (*verdict) {
    // State and reason are taken before the record is moved into the view.
    view.state = OrderWatchStatus::of_word(output::word_of((*verdict)->state));
    view.source = std::string(workflow_source);
    view.reason = (*verdict)->reason;  // only an order claimed by another request has one
    view.workflow = std::move(**verdict);
  }
}

}  // namespace

bool job_state_allows_workflow_verification(std::string_view state) {
  return std::ranges::find(unverifiable_states, state) == unverifiable_states.end();
}

OrderWorkflowView workflow_error_view(const LoadedOrderDraft& draft, OrderWorkflowState state,
                                      std::string message) {
  return {.state = state,
          .source = std::string(workflow_source),
          .order_id = draft.document.order.order_id,
          .listing_addr = non_empty_string(draft.document.order.listing_addr),
          .reason = std::move(message)};
}

// Keeps the frames polled before the failure. The state and the suggested actions both follow from
// the kind of error.
OrderWatchView order_watch_error_view(const LoadedOrderDraft& draft, std::uint64_t interval_ms,
                                      std::string job_id, std::vector<OrderWatchFrameView> frames,
                                      const services::daemon::DaemonRpcError& error) {
  services::daemon::DaemonFailure failure = services::daemon::classify_daemon_failure(error.kind());
  return {.state = services::daemon::as_view_state<OrderWatchState>(failure.state),
          .source = std::string(job_lifecycle_source),
          .order_id = draft.document.order.order_id,
          .job_id = std::move(job_id),
          .interval_ms = interval_ms,
          .reason = error.message(),
          .frames = std::move(frames),
          .actions = std::move(failure.actions)};
}

std::expected<OrderWatchView, error::RuntimeError> watch(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    const cli::WatchArgs& args) {
  // An absent limit does not equal zero, so it passes and the watch has no limit.
  if (args.frames == std::size_t{0}) {
    return std::unexpected(
        error::RuntimeError::message("--frames must be greater than zero when provided"));
  }
  // The key serves as the order id until a draft is loaded.
  OrderWatchView view{.source = std::string(job_lifecycle_source),
                      .order_id = args.key,
                      .interval_ms = args.interval_ms};
  const std::filesystem::path path = draft_lookup_path(config.paths.app_data_root, args.key);
  if (!draft_exists(path)) {
    view.state = OrderWatchState::missing;
    view.reason = fmt::format("order draft `{}` was not found", args.key);
    view.actions = {"fenwold order ls"};
    return view;
  }
  auto loaded = load_draft(path);
  if (!loaded) {
    view.state = OrderWatchState::error;
    view.reason = std::move(loaded).error();
    return view;
  }
  const OrderDraftDocument& document = loaded->document;
  view.order_id = document.order.order_id;
  if (!document.submission) {
    view.state = OrderWatchState::not_submitted;
    view.reason = "order draft does not have a recorded submission job yet";
    view.actions = {output::suggested_command("fenwold order submit", {document.order.order_id})};
    return view;
  }
  const std::string& job_id = document.submission->job_id;
  view.job_id = job_id;
  // Polls before it sleeps: 3 frames at 1000 ms take three polls and two sleeps, and a job that is
  // already terminal costs no wait.
  while (true) {
    auto polled = services::daemon::bridge_job(config, job_id);
    if (!polled) {
      return order_watch_error_view(*loaded, args.interval_ms, job_id, std::move(view.frames),
                                    polled.error());
    }
    if (!*polled) {
      view.state = OrderWatchState::missing;
      view.reason = "recorded job id was not found in fenwoldd";
      break;
    }
    const services::daemon::JobDetailView& job = **polled;
    // The size before the push plus one numbers the frames from 1.
    view.frames.push_back(
        services::daemon::watch_frame_of<OrderWatchFrameView>(job, view.frames.size() + 1));
    // Checked before the limit, so a job that ends on the last allowed frame is settled and not
    // reported as watching.
    if (job.terminal) {
      settle(config, clock, *loaded, job, view);
      break;
    }
    if (args.frames && view.frames.size() >= *args.frames) {
      view.state = OrderWatchState::watching;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(args.interval_ms));
  }
  // Reached from the three breaks above. A failed poll has returned already with its own actions.
  view.actions = {"fenwold order history"};
  return view;
}

}  // namespace fenwold::commands::order
