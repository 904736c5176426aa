/*
 * Gives the daemon's replies a typed form: plain structs, each with a schema that ties its members
 * to the JSON names on the wire. The client decodes a reply's result into these records, and the
 * job mapping then copies jobs and sessions into the views that commands show. Struct and schema
 * are kept in step by hand, so a member added to a struct is not read from a reply until its
 * schema has a field for it. The schemas stand in the json namespace because they specialize a
 * template that belongs there.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "services/signer/actor_write_authority.hpp"

namespace fenwold::services::daemon {

using services::signer::ActorWriteSignerAuthority;

// The result of "bridge.status".
struct BridgeStatusRemote {
  // Every plain number and flag in these records has an initializer, so a record holds no
  // indeterminate value before it is filled.
  bool enabled = false;
  bool ready = false;
  std::string auth_mode{};
  std::string signer_mode{};
  std::string default_signer_mode{};
  // Marked or_default in the schema, as is `methods`, so a reply without the list leaves it empty;
  // the other status fields have no such mark.
  std::vector<std::string> supported_signer_modes{};
  std::uint64_t available_nip46_signer_sessions = 0;
  std::uint64_t relay_count = 0;
  std::uint64_t job_status_retention = 0;
  std::uint64_t retained_jobs = 0;
  std::uint64_t accepted_jobs = 0;
  std::uint64_t published_jobs = 0;
  std::uint64_t failed_jobs = 0;
  std::uint64_t recovered_failed_jobs = 0;
  std::vector<std::string> methods{};
};

// One durable bridge job, as "bridge.job.status" and "bridge.job.list" give it.
struct BridgeJobRemote {
  std::string job_id{};
  std::string command{};  // the daemon method that created the job
  // Kept as the daemon's own text and not as an enum, so a status word this client does not know
  // still reaches the views unchanged.
  std::string status{};
  bool terminal = false;
  bool recovered_after_restart = false;
  std::uint64_t requested_at_unix = 0;
  // None, not 0, stands for a job without a completion time; 0 would be a real Unix time.
  std::optional<std::uint64_t> completed_at_unix{};
  std::string signer_mode{};
  std::optional<std::string> signer_session_id{};
  std::optional<std::string> event_id{};
  std::optional<std::string> event_addr{};
  std::string delivery_policy{};
  // An optional, so that a job without a quorum stays distinct from one with a quorum of 0.
  std::optional<std::uint64_t> delivery_quorum{};
  std::uint64_t relay_count = 0;
  std::uint64_t acknowledged_relay_count = 0;
  // Taken as the daemon sends it and copied on; the mapping neither derives it from
  // delivery_quorum nor compares it with acknowledged_relay_count.
  std::uint64_t required_acknowledged_relay_count = 0;
  std::uint64_t attempt_count = 0;
  std::string relay_outcome_summary{};
  std::vector<std::string> attempt_summaries{};
};

// One NIP-46 signer session the daemon holds.
struct Nip46SessionRemote {
  std::string session_id{};
  std::string role{};
  std::string client_pubkey{};
  std::string signer_pubkey{};
  std::optional<std::string> user_pubkey{};
  std::vector<std::string> relays{};
  std::vector<std::string> permissions{};  // "sign_event", "sign_event:30402", ...
  bool auth_required = false;
  bool authorized = false;
  std::optional<std::uint64_t> expires_in_secs{};
  // map_session_view does not carry this over, so code that needs the authority has to work from
  // this record and not from the session view.
  std::optional<ActorWriteSignerAuthority> signer_authority{};
};

}  // namespace fenwold::services::daemon

namespace fenwold::platform::json {

// The strings are the daemon's names and must match what it sends. A C++ member can be renamed
// freely as long as its string stays the same.
template <>
struct RecordSchema<services::daemon::BridgeStatusRemote> {
  using Remote = services::daemon::BridgeStatusRemote;
  static constexpr std::string_view name = "BridgeStatusRemote";
  static constexpr FieldList fields{
      field("enabled", &Remote::enabled),
      field("ready", &Remote::ready),
      field("auth_mode", &Remote::auth_mode),
      field("signer_mode", &Remote::signer_mode),
      field("default_signer_mode", &Remote::default_signer_mode),
      field("supported_signer_modes", &Remote::supported_signer_modes).or_default(),
      field("available_nip46_signer_sessions", &Remote::available_nip46_signer_sessions),
      field("relay_count", &Remote::relay_count),
      field("job_status_retention", &Remote::job_status_retention),
      field("retained_jobs", &Remote::retained_jobs),
      field("accepted_jobs", &Remote::accepted_jobs),
      field("published_jobs", &Remote::published_jobs),
      field("failed_jobs", &Remote::failed_jobs),
      field("recovered_failed_jobs", &Remote::recovered_failed_jobs),
      field("methods", &Remote::methods).or_default(),
  };
};

template <>
struct RecordSchema<services::daemon::BridgeJobRemote> {
  using Remote = services::daemon::BridgeJobRemote;
  static constexpr std::string_view name = "BridgeJobRemote";
  // The five optional members are marked omit_if_absent, so a none is left out when the record is
  // written. The attempt list has only or_default, without the omit_if_empty that the schema of
  // JobDetailView adds.
  static constexpr FieldList fields{
      field("job_id", &Remote::job_id),
      field("command", &Remote::command),
      field("status", &Remote::status),
      field("terminal", &Remote::terminal),
      field("recovered_after_restart", &Remote::recovered_after_restart),
      field("requested_at_unix", &Remote::requested_at_unix),
      field("completed_at_unix", &Remote::completed_at_unix).omit_if_absent(),
      field("signer_mode", &Remote::signer_mode),
      field("signer_session_id", &Remote::signer_session_id).omit_if_absent(),
      field("event_id", &Remote::event_id).omit_if_absent(),
      field("event_addr", &Remote::event_addr).omit_if_absent(),
      field("delivery_policy", &Remote::delivery_policy),
      field("delivery_quorum", &Remote::delivery_quorum).omit_if_absent(),
      field("relay_count", &Remote::relay_count),
      field("acknowledged_relay_count", &Remote::acknowledged_relay_count),
      field("required_acknowledged_relay_count", &Remote::required_acknowledged_relay_count),
      field("attempt_count", &Remote::attempt_count),
      field("relay_outcome_summary", &Remote::relay_outcome_summary),
      field("attempt_summaries", &Remote::attempt_summaries).or_default(),
  };
};

// "nip46.session.list" answers with an array, and each of its elements is read through this
// schema.
template <>
struct RecordSchema<services::daemon::Nip46SessionRemote> {
  using Remote = services::daemon::Nip46SessionRemote;
  static constexpr std::string_view name = "Nip46SessionRemote";
  static constexpr FieldList fields{
      field("session_id", &Remote::session_id),
      field("role", &Remote::role),
      field("client_pubkey", &Remote::client_pubkey),
      field("signer_pubkey", &Remote::signer_pubkey),
      field("user_pubkey", &Remote::user_pubkey).omit_if_absent(),
      field("relays", &Remote::relays).or_default(),
      field("permissions", &Remote::permissions).or_default(),
      field("auth_required", &Remote::auth_required),
      field("authorized", &Remote::authorized),
      field("expires_in_secs", &Remote::expires_in_secs).omit_if_absent(),
      field("signer_authority", &Remote::signer_authority).omit_if_absent(),
  };
};

}  // namespace fenwold::platform::json
