/*
 * Copies the daemon's records into the views that commands show, member by member and without
 * checks or failures. Both job mappings send the command name through map_job_command, so a job
 * carries the same name in a list and on its own.
 */
#include "services/daemon/job_mapping.hpp"

#include <array>
#include <utility>

namespace fenwold::services::daemon {
namespace {

// A table and not a cut prefix, because the last pair changes the word as well:
// "bridge.order.request" is shown as "order.submit".
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> shown_commands{{
    {"bridge.farm.publish", "farm.publish"},
    {"bridge.profile.publish", "profile.publish"},
    {"bridge.listing.publish", "listing.publish"},
    {"bridge.order.request", "order.submit"},
}};

}  // namespace

std::string map_job_command(std::string_view command) {
  for (const auto& [method, shown] : shown_commands) {
    // The whole name has to match, so "bridge.farm.publish" gives "farm.publish" while
    // "bridge.farm" comes back as it is.
    if (method == command) {
      return std::string(shown);
    }
  }
  return std::string(command);
}

// The initializers must follow the order in which JobDetailView declares its members. A member
// left out here still compiles and keeps its default, so a new one has to be added by hand.
JobDetailView map_job_detail_view(const BridgeJobRemote& job) {
  return {
      .id = job.job_id,
      .command = map_job_command(job.command),
      .state = job.status,
      .terminal = job.terminal,
      .signer = job.signer_mode,
      .signer_session_id = job.signer_session_id,
      .requested_at_unix = job.requested_at_unix,
      .completed_at_unix = job.completed_at_unix,
      .recovered_after_restart = job.recovered_after_restart,
      .event_id = job.event_id,
      .event_addr = job.event_addr,
      .delivery_policy = job.delivery_policy,
      .delivery_quorum = job.delivery_quorum,
      .relay_count = job.relay_count,
      .acknowledged_relay_count = job.acknowledged_relay_count,
      .required_acknowledged_relay_count = job.required_acknowledged_relay_count,
      .attempt_count = job.attempt_count,
      .relay_outcome_summary = job.relay_outcome_summary,
      .attempt_summaries = job.attempt_summaries,
  };
}

// Takes the members a list row needs and leaves out the event, delivery and relay ones. Those it
// shares with the detail view must be filled the same way in both.
JobSummaryView map_job_summary_view(const BridgeJobRemote& job) {
  return {
      .id = job.job_id,
      .command = map_job_command(job.command),
      .state = job.status,
      .terminal = job.terminal,
      .signer = job.signer_mode,
      .signer_session_id = job.signer_session_id,
      .requested_at_unix = job.requested_at_unix,
      .completed_at_unix = job.completed_at_unix,
      .recovered_after_restart = job.recovered_after_restart,
  };
}

// Relays and permissions are reduced to their counts: a session with two relays and no permissions
// gives 2 and 0, and the entries themselves are not kept.
RpcSessionView map_session_view(const Nip46SessionRemote& session) {
  return {
      .session_id = session.session_id,
      .role = session.role,
      .client_pubkey = session.client_pubkey,
      .signer_pubkey = session.signer_pubkey,
      .user_pubkey = session.user_pubkey,
      .relay_count = session.relays.size(),
      .permissions_count = session.permissions.size(),
      .auth_required = session.auth_required,
      .authorized = session.authorized,
      .expires_in_secs = session.expires_in_secs,
  };
}

}  // namespace fenwold::services::daemon
