/*
 * Carries out `job get`, `job list` and `job watch` by asking the daemon through the bridge calls
 * and filling the matching view. Each view starts with the source and the display form of the RPC
 * URL, so both are there even when the call fails. A failed call goes through fail_view and a job
 * that is not found becomes the missing state; both still return a view through output_of. Only a
 * frame count of zero in watch returns a RuntimeError instead.
 */
#include "commands/job/job_work.hpp"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "fenwold/platform/http/display_url.hpp"
#include "services/daemon/daemon_failure.hpp"
#include "commands/job/job_views.hpp"
#include "commands/output_of.hpp"
#include "services/daemon/client.hpp"
#include "services/daemon/job_mapping.hpp"

namespace fenwold::commands::job {
namespace {

std::string missing_reason(std::string_view key) {
  return fmt::format("job `{}` was not found in fenwoldd", key);
}

// The caller names State because no parameter carries it; it selects the enum that the classified
// failure is converted to.
template <class State, class View>
void fail_view(View& view, const services::daemon::DaemonRpcError& error) {
  services::daemon::DaemonFailure failure = services::daemon::classify_daemon_failure(error.kind());
  view.state = services::daemon::as_view_state<State>(failure.state);
  view.reason = error.message();
  view.actions = std::move(failure.actions);
}

}  // namespace

JobResult get(const fenwold::config::RuntimeConfig& config, const std::string& key) {
  JobGetView view{.source = std::string(services::daemon::bridge_source),
                  .rpc_url = platform::http::display_url(config.rpc.url),
                  .lookup = key};
  auto found = services::daemon::bridge_job(config, key);
  // Two levels are tested in order: an outer false is a failed call, an inner false a job the
  // daemon does not have. Reading `*found` before the first test would touch a value that is not
  // there.
  if (!found) {
    fail_view<JobGetState>(view, found.error());
  } else if (!*found) {
    view.state = JobGetState::missing;
    view.reason = missing_reason(key);
    view.actions = {std::string(services::daemon::list_hint)};
  } else {
    view.state = JobGetState::ready;
    view.job = std::move(**found);
  }
  return output_of<JobGet>(std::move(view));
}

JobResult list(const fenwold::config::RuntimeConfig& config) {
  JobListView view{.source = std::string(services::daemon::bridge_source),
                   .rpc_url = platform::http::display_url(config.rpc.url)};
  auto jobs = services::daemon::bridge_job_list(config);
  if (!jobs) {
    fail_view<JobListState>(view, jobs.error());
  } else {
    view.jobs = std::move(*jobs);
    // Counted from the view, because the list was moved out of `jobs` on the line before.
    view.count = view.jobs.size();
    view.state = view.jobs.empty() ? JobListState::empty : JobListState::ready;
  }
  return output_of<JobList>(std::move(view));
}

JobResult watch(const fenwold::config::RuntimeConfig& config,
                             const cli::WatchArgs& args) {
  // An empty optional never equals a value, so leaving out `--frames` passes this test and means
  // no limit.
  if (args.frames == std::size_t{0}) {
    return std::unexpected(
        error::RuntimeError::message("--frames must be greater than zero when provided"));
  }
  JobWatchView view{.source = std::string(services::daemon::bridge_source),
                    .rpc_url = platform::http::display_url(config.rpc.url),
                    .job_id = args.key,
                    .interval_ms = args.interval_ms};
  while (true) {
    auto polled = services::daemon::bridge_job(config, args.key);
    if (!polled) {
      fail_view<JobWatchStop>(view, polled.error());
      break;
    }
    if (!*polled) {
      view.state = JobWatchStop::missing;
      view.reason = missing_reason(args.key);
      view.actions = {std::string(services::daemon::list_hint)};
      break;
    }
    const services::daemon::JobDetailView& job = **polled;
    // The size is read before the push, so the first frame gets sequence 1.
    view.frames.push_back(
        services::daemon::watch_frame_of<JobWatchFrameView>(job, view.frames.size() + 1));
    // Tested before the frame limit, so a job that finishes on the last permitted poll reports its
    // own status and not "watching".
    if (job.terminal) {
      view.state = output::OwnOrReportedState<JobWatchStop>::of_word(job.state);
      break;
    }
    // With `--frames 3` the third frame brings the size to 3 and the loop ends without another
    // sleep.
    if (args.frames && view.frames.size() >= *args.frames) {
      view.state = JobWatchStop::watching;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(args.interval_ms));
  }
  return output_of<JobWatch>(std::move(view));
}

}  // namespace fenwold::commands::job
