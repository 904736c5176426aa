/*
 * Runs one exchange with the search service as a child process and sorts its end into a PembRun or
 * a PembClientError. A caller builds the request with encode_request, passes it to run_request and
 * gives the resulting standard output to interpret_reply, which is where encoding and JSON are
 * checked. The client holds just the executable path, so nothing carries over from one exchange to
 * the next.
 */
#include "services/pemb/pemb_client.hpp"

#include <system_error>

#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/process/process.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::services::pemb {
namespace {

namespace process = platform::process;
namespace text = platform::text;
using Kind = PembClientError::Kind;

// A real reply is a few KiB; a service that writes without end is cut off
// here instead of filling memory.
constexpr std::size_t reply_limit = 1024 * 1024;

// Covers failures of run_process itself. A passed deadline or a bad exit arrives as an ordinary
// result and is sorted in run_request.
PembClientError process_failure(const process::ProcessError& error) {
  const std::string cause = std::generic_category().message(error.error_number());
  switch (error.kind()) {
    case process::ProcessError::Kind::ProgramNotFound:
      return {Kind::NotFound};
    case process::ProcessError::Kind::Communication:
      return {Kind::ReadOutput, cause};
    case process::ProcessError::Kind::OutputTooLarge:
      return {.kind = Kind::TooLarge, .reply_limit = error.output_limit()};
    case process::ProcessError::Kind::PermissionDenied:
    case process::ProcessError::Kind::WorkingDirectoryUnusable:
    case process::ProcessError::Kind::SpawnFailed:
      break;
  }
  return {Kind::Spawn, cause};
}

}  // namespace

std::string encode_request(const PembWireRequest& request) {
  return platform::json::to_json_compact(request);
}

std::expected<PembRun, PembClientError> PembClient::run_request(
    std::string_view request, std::uint64_t deadline_seconds) const {
  const std::chrono::seconds deadline(deadline_seconds);
  auto result = process::run_process({
      .program = executable_,
      .standard_input = std::string(request) + "\n",
      .search_path = true,
      .inherit_environment = true,
      .deadline = deadline,
      .output_limit = reply_limit,
  });
  if (!result) {
    return std::unexpected(process_failure(result.error()));
  }
  // Tested before the exit status because a timed-out child has no Exited value and would
  // otherwise be reported as ended by a signal. A deadline of 2 seconds is reported as 2000 ms.
  if (std::holds_alternative<process::TimedOut>(result->termination)) {
    return std::unexpected(PembClientError{
        .kind = Kind::TimedOut,
        .deadline_ms = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline).count())});
  }
  const auto* exited = std::get_if<process::Exited>(&result->termination);
  if (exited == nullptr || exited->code != 0) {
    // What the child wrote is made one inert line before it joins the reason.
    const std::string standard_error = text::to_lossy_utf8(result->standard_error);
    // Trimming comes before escaping: "boom\n" becomes "boom", where the other order would leave a
    // visible escape at the end.
    PembClientError failure{Kind::Exited,
                            text::escape_control_characters(text::trim_white_space(standard_error),
                                                            text::LineFeeds::Escape)};
    // Left empty for a signal, which is how failure_reason tells the two endings apart.
    if (exited != nullptr) failure.exit_code = exited->code;
    return std::unexpected(std::move(failure));
  }
  return PembRun{std::move(result->standard_output), std::move(result->standard_error)};
}

}  // namespace fenwold::services::pemb
