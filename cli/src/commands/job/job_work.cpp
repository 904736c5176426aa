#include "commands/job/job_work.hpp"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "commands/job/daemon_failure.hpp"
#include "commands/job/job_views.hpp"
#include "commands/output_of.hpp"
#include "services/daemon/client.hpp"

namespace fenwold::runtime::job {
namespace {

std::string missing_reason(std::string_view key) {
  return fmt::format("job `{}` was not found in fenwoldd", key);
}

template <class State, class View>
void fail_view(View& view, const daemon::DaemonRpcError& error) {
  DaemonFailure failure = classify_daemon_failure(error.kind());
  view.state = as_view_state<State>(failure.state);
  view.reason = error.message();
  view.actions = std::move(failure.actions);
}

domain::JobWatchFrameView frame_of(const domain::JobDetailView& job, std::uint64_t sequence) {
  return {.sequence = sequence,
          .observed_at_unix = job.completed_at_unix.value_or(job.requested_at_unix),
          .state = job.state,
          .terminal = job.terminal,
          .signer = job.signer,
          .signer_session_id = job.signer_session_id,
          .summary = job.relay_outcome_summary};
}

}  // namespace

commands::DispatchResult get(const RuntimeConfig& config, const std::string& key) {
  domain::JobGetView view{.source = std::string(bridge_source), .rpc_url = config.rpc.url,
                          .lookup = key};
  auto found = daemon::bridge_job(config, key);
  if (!found) {
    fail_view<domain::JobGetState>(view, found.error());
  } else if (!*found) {
    view.state = domain::JobGetState::missing;
    view.reason = missing_reason(key);
    view.actions = {std::string(list_hint)};
  } else {
    view.state = domain::JobGetState::ready;
    view.job = std::move(**found);
  }
  return commands::output_of<domain::JobGet>(std::move(view));
}

commands::DispatchResult list(const RuntimeConfig& config) {
  domain::JobListView view{.source = std::string(bridge_source), .rpc_url = config.rpc.url};
  auto jobs = daemon::bridge_job_list(config);
  if (!jobs) {
    fail_view<domain::JobListState>(view, jobs.error());
  } else {
    view.jobs = std::move(*jobs);
    view.count = view.jobs.size();
    view.state = view.jobs.empty() ? domain::JobListState::empty : domain::JobListState::ready;
  }
  return commands::output_of<domain::JobList>(std::move(view));
}

commands::DispatchResult watch(const RuntimeConfig& config, const cli::JobWatchArgs& args) {
  if (args.frames == std::size_t{0}) {
    return std::unexpected(
        domain::RuntimeError::message("--frames must be greater than zero when provided"));
  }
  domain::JobWatchView view{.source = std::string(bridge_source), .rpc_url = config.rpc.url,
                            .job_id = args.key, .interval_ms = args.interval_ms};
  while (true) {
    auto polled = daemon::bridge_job(config, args.key);
    if (!polled) {
      fail_view<domain::JobWatchStop>(view, polled.error());
      break;
    }
    if (!*polled) {
      view.state = domain::JobWatchStop::missing;
      view.reason = missing_reason(args.key);
      view.actions = {std::string(list_hint)};
      break;
    }
    const domain::JobDetailView& job = **polled;
    view.frames.push_back(frame_of(job, view.frames.size() + 1));
    if (job.terminal) {
      view.state = domain::OwnOrReportedState<domain::JobWatchStop>::of_word(job.state);
      break;
    }
    if (args.frames && view.frames.size() >= *args.frames) {
      view.state = domain::JobWatchStop::watching;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(args.interval_ms));
  }
  return commands::output_of<domain::JobWatch>(std::move(view));
}

}  // namespace fenwold::runtime::job
