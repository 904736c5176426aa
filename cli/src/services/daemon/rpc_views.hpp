/*
 * Gives the daemon's bridge status and its signer sessions a shape that can be written as JSON and
 * judged as a command outcome. Each of the two top-level views carries a state enum; a word table
 * spells the state in JSON, and outcome_of() turns it into the result of the command. The
 * RecordSchema specialisations at the end name the JSON members and say which are left out when
 * absent or empty. An enum value, its word and its switch case belong together and must change
 * together.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"

namespace fenwold::services::daemon {

// Degraded: the bridge answered but is not ready for publish traffic.
enum class RpcStatusState { ready, degraded, unconfigured, unavailable, error };
// The 5 is the number of enumerators and has to grow with them. Renaming an enumerator leaves the
// JSON as it is, while editing a word here changes what readers of the JSON see.
inline constexpr platform::json::EnumWords<RpcStatusState, 5> rpc_status_state_words{{
    {RpcStatusState::ready, "ready"},
    {RpcStatusState::degraded, "degraded"},
    {RpcStatusState::unconfigured, "unconfigured"},
    {RpcStatusState::unavailable, "unavailable"},
    {RpcStatusState::error, "error"},
}};

// A degraded bridge is still an answer: the status command succeeded.
inline output::CommandOutcome outcome_of(RpcStatusState state) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when a state is added.
  switch (state) {
    case RpcStatusState::ready:
    case RpcStatusState::degraded:
      return output::CommandOutcome::Success;
    case RpcStatusState::unconfigured:
      return output::CommandOutcome::Unconfigured;
    case RpcStatusState::unavailable:
      return output::CommandOutcome::Unavailable;
    case RpcStatusState::error:
      return output::CommandOutcome::Error;
  }
  // Reached only by a value that is no enumerator, and then the behaviour is undefined. A state
  // cast from an integer must be checked before it comes here.
  std::unreachable();
}

// The daemon's bridge status, or why it could not be had.
struct RpcStatusView {
  // Value-initialised, this is the first enumerator, ready, so code that reports a failure has to
  // set the state itself.
  RpcStatusState state{};
  std::string source{};
  std::string url{};
  std::optional<std::string> reason{};
  std::optional<std::string> auth_mode{};
  std::optional<std::string> signer_mode{};
  std::optional<std::string> default_signer_mode{};
  std::vector<std::string> supported_signer_modes{};
  // The optionals keep "not known" apart from a real false or 0: a relay_count of 0 is written, an
  // absent one is left out.
  std::optional<bool> bridge_enabled{};
  std::optional<bool> bridge_ready{};
  std::optional<std::uint64_t> relay_count{};
  std::optional<std::uint64_t> available_nip46_signer_sessions{};
  std::optional<std::uint64_t> job_status_retention{};
  std::optional<std::uint64_t> retained_jobs{};
  std::optional<std::uint64_t> accepted_jobs{};
  std::optional<std::uint64_t> published_jobs{};
  std::optional<std::uint64_t> failed_jobs{};
  std::optional<std::uint64_t> recovered_failed_jobs{};
  // This flag and methods_count are not optional and are written in every state. Left unset, they
  // read as false and 0 even when the daemon gave no answer.
  bool session_surface_enabled = false;
  std::uint64_t methods_count = 0;
  std::vector<std::string> actions{};
};

// One NIP-46 signer session of the daemon.
struct RpcSessionView {
  std::string session_id{};
  std::string role{};
  std::string client_pubkey{};
  std::string signer_pubkey{};
  std::optional<std::string> user_pubkey{};
  std::uint64_t relay_count = 0;
  std::uint64_t permissions_count = 0;
  bool auth_required = false;
  bool authorized = false;
  // Absent and 0 differ: an absent value leaves the member out, while 0 is written as 0.
  std::optional<std::uint64_t> expires_in_secs{};
};

// Having no sessions is a state of its own, but outcome_of() counts it as success, since the list
// was obtained.
enum class RpcSessionsState { ready, empty, unconfigured, unavailable, error };
inline constexpr platform::json::EnumWords<RpcSessionsState, 5> rpc_sessions_state_words{{
    {RpcSessionsState::ready, "ready"},
    {RpcSessionsState::empty, "empty"},
    {RpcSessionsState::unconfigured, "unconfigured"},
    {RpcSessionsState::unavailable, "unavailable"},
    {RpcSessionsState::error, "error"},
}};

inline output::CommandOutcome outcome_of(RpcSessionsState state) {
  switch (state) {
    case RpcSessionsState::ready:
    case RpcSessionsState::empty:
      return output::CommandOutcome::Success;
    case RpcSessionsState::unconfigured:
      return output::CommandOutcome::Unconfigured;
    case RpcSessionsState::unavailable:
      return output::CommandOutcome::Unavailable;
    case RpcSessionsState::error:
      return output::CommandOutcome::Error;
  }
  // The same rule as in the status overload: a new enumerator needs its own case, or it lands
  // here.
  std::unreachable();
}

// The daemon's signer sessions, or why they could not be listed.
struct RpcSessionsView {
  // Starts as ready too, so an empty or failed listing has to set it.
  RpcSessionsState state{};
  std::string source{};
  std::string url{};
  // Nothing here ties this to sessions.size(); whoever fills the view sets both.
  std::uint64_t count = 0;
  std::optional<std::string> reason{};
  std::vector<RpcSessionView> sessions{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::services::daemon

namespace fenwold::platform::json {

// Makes the state a word of the table in JSON. The codec specialisations stand before the schemas
// because a specialisation must be declared before a use that would instantiate it.
template <>
struct Codec<services::daemon::RpcStatusState>
    : WordEnumCodec<services::daemon::RpcStatusState, services::daemon::rpc_status_state_words> {};
template <>
struct Codec<services::daemon::RpcSessionsState>
    : WordEnumCodec<services::daemon::RpcSessionsState,
                    services::daemon::rpc_sessions_state_words> {};

// Ties each JSON name to its field through a member pointer. A field added to the view stays out
// of the JSON until it gets an entry here.
template <>
struct RecordSchema<services::daemon::RpcStatusView> {
  using View = services::daemon::RpcStatusView;
  static constexpr std::string_view name = "RpcStatusView";
  // A view with only state, source and url filled in is written with five members: those three,
  // session_surface_enabled and methods_count.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("url", &View::url),
      field("reason", &View::reason).omit_if_absent(),
      field("auth_mode", &View::auth_mode).omit_if_absent(),
      field("signer_mode", &View::signer_mode).omit_if_absent(),
      field("default_signer_mode", &View::default_signer_mode).omit_if_absent(),
      field("supported_signer_modes", &View::supported_signer_modes).or_default().omit_if_empty(),
      field("bridge_enabled", &View::bridge_enabled).omit_if_absent(),
      field("bridge_ready", &View::bridge_ready).omit_if_absent(),
      field("relay_count", &View::relay_count).omit_if_absent(),
      field("available_nip46_signer_sessions", &View::available_nip46_signer_sessions)
          .omit_if_absent(),
      field("job_status_retention", &View::job_status_retention).omit_if_absent(),
      field("retained_jobs", &View::retained_jobs).omit_if_absent(),
      field("accepted_jobs", &View::accepted_jobs).omit_if_absent(),
      field("published_jobs", &View::published_jobs).omit_if_absent(),
      field("failed_jobs", &View::failed_jobs).omit_if_absent(),
      field("recovered_failed_jobs", &View::recovered_failed_jobs).omit_if_absent(),
      field("session_surface_enabled", &View::session_surface_enabled),
      field("methods_count", &View::methods_count),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

// Of the ten members only user_pubkey and expires_in_secs can be missing from a written session.
template <>
struct RecordSchema<services::daemon::RpcSessionView> {
  using View = services::daemon::RpcSessionView;
  static constexpr std::string_view name = "RpcSessionView";
  static constexpr FieldList fields{
      field("session_id", &View::session_id),
      field("role", &View::role),
      field("client_pubkey", &View::client_pubkey),
      field("signer_pubkey", &View::signer_pubkey),
      field("user_pubkey", &View::user_pubkey).omit_if_absent(),
      field("relay_count", &View::relay_count),
      field("permissions_count", &View::permissions_count),
      field("auth_required", &View::auth_required),
      field("authorized", &View::authorized),
      field("expires_in_secs", &View::expires_in_secs).omit_if_absent(),
  };
};

template <>
struct RecordSchema<services::daemon::RpcSessionsView> {
  using View = services::daemon::RpcSessionsView;
  static constexpr std::string_view name = "RpcSessionsView";
  // Unlike actions, sessions has no omit_if_empty(), so an empty list is still written and readers
  // find the member in every state.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("url", &View::url),
      field("count", &View::count),
      field("reason", &View::reason).omit_if_absent(),
      field("sessions", &View::sessions),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

}  // namespace fenwold::platform::json
