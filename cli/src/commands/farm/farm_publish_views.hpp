/*
 * Defines the result of a farm publish and how it is written as JSON. A FarmPublishView holds two
 * components, and a component can hold the daemon job and the event behind it. Word tables give
 * the states their spelling, and the schemas at the end fix the field names and which fields drop
 * out when absent or empty. A new member therefore needs a schema entry to be written out, and a
 * new state needs a row in its word table. outcome_of reduces the overall state to the outcome of
 * the command.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "services/daemon/job_views.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"
#include "output/own_or_reported_state.hpp"

// The result of `farm publish`: one component for the profile (kind 0)
// and one for the farm record (kind 30340).
namespace fenwold::commands::farm {

// How a component stood when it reports no job status of the daemon's;
// failed: the daemon's job failed before relay delivery completed.
enum class FarmPublishComponentState {
  // An event was built but not sent; a component with a preview starts here.
  not_submitted,
  // The reply was flagged as deduplicated and its job had not failed; component_done counts this
  // as done.
  deduplicated,
  failed,
  // There was no event to send, because no preview was given.
  unconfigured,
  // Like failed, this makes component_failed true.
  unavailable,
  error,
};
// A new state needs a row here and a higher count, as the codec below takes its words from this
// table.
inline constexpr platform::json::EnumWords<FarmPublishComponentState, 6>
    farm_publish_component_state_words{{
        {FarmPublishComponentState::not_submitted, "not_submitted"},
        {FarmPublishComponentState::deduplicated, "deduplicated"},
        {FarmPublishComponentState::failed, "failed"},
        {FarmPublishComponentState::unconfigured, "unconfigured"},
        {FarmPublishComponentState::unavailable, "unavailable"},
        {FarmPublishComponentState::error, "error"},
    }};

using FarmPublishComponentStatus = output::OwnOrReportedState<FarmPublishComponentState>;

// The daemon job of one component, shown with --print-job.
using FarmPublishJobView = services::daemon::SentJobView<FarmPublishComponentStatus>;

// An unsigned event as sent or as it would be sent, shown with --print-event.
struct FarmPublishEventView {
  std::uint32_t kind = 0;
  std::string author{};  // hex public key
  std::string content{};
  // Each inner list is one tag, its name first and its values after, as in Nostr events.
  std::vector<std::vector<std::string>> tags{};
  // Absent in a preview; result_component copies it from the daemon's reply.
  std::optional<std::string> event_id{};
  std::optional<std::string> event_addr{};  // "{kind}:{author}:{d tag}" for the farm record
};

// Before the daemon answers, the job, signer and event id fields are absent, while the address and
// idempotency key may already be set.
struct FarmPublishComponentView {
  FarmPublishComponentStatus state{};
  std::string rpc_method{};
  // The kind the daemon reports, or the one the caller expected when the reply has none.
  std::uint32_t event_kind = 0;
  bool deduplicated = false;
  std::optional<std::string> job_id{};
  // Keeps the daemon's own word even where state says something else: a deduplicated reply with
  // status "published" has state "deduplicated" and job_status "published".
  std::optional<std::string> job_status{};
  std::optional<std::string> signer_mode{};
  // The session named in the reply; the one the user asked for is in the job and in the enclosing
  // view.
  std::optional<std::string> signer_session_id{};
  std::optional<std::string> event_id{};
  std::optional<std::string> event_addr{};
  // "{key}:{component}" until the daemon answers, then whatever key the reply carries.
  std::optional<std::string> idempotency_key{};
  // Set for a component that was not sent or that failed, and absent for one the daemon answered
  // without a failed job.
  std::optional<std::string> reason{};
  std::optional<FarmPublishJobView> job{};
  std::optional<FarmPublishEventView> event{};
};

// The state of the whole publish. Unlike a component's status it has no room for a word of the
// daemon's, so outcome_of can map each value.
enum class FarmPublishState {
  dry_run,
  published,
  deduplicated,
  partial,
  unconfigured,
  unavailable,
  error,
};
inline constexpr platform::json::EnumWords<FarmPublishState, 7> farm_publish_state_words{{
    {FarmPublishState::dry_run, "dry_run"},
    {FarmPublishState::published, "published"},
    {FarmPublishState::deduplicated, "deduplicated"},
    {FarmPublishState::partial, "partial"},
    {FarmPublishState::unconfigured, "unconfigured"},
    {FarmPublishState::unavailable, "unavailable"},
    {FarmPublishState::error, "error"},
}};

// Partial: one component went through and the other did not, so the
// publish is not whole.
inline output::CommandOutcome outcome_of(FarmPublishState state) {
  // There is no default case, so compilers that check enum switches can point out a state added
  // without an outcome.
  switch (state) {
    case FarmPublishState::dry_run:
    case FarmPublishState::published:
    case FarmPublishState::deduplicated:
      return output::CommandOutcome::Success;
    // A published profile with a farm record that failed is not a success, so partial gives the
    // same outcome as unavailable.
    case FarmPublishState::partial:
    case FarmPublishState::unavailable:
      return output::CommandOutcome::Unavailable;
    case FarmPublishState::unconfigured:
      return output::CommandOutcome::Unconfigured;
    case FarmPublishState::error:
      return output::CommandOutcome::Error;
  }
  // Reaching this is undefined behaviour, so the argument must be one of the named states and not
  // a number cast to the enum.
  std::unreachable();
}

// A view whose state is left unset reads as dry_run, the first enumerator, which outcome_of counts
// as a success; code that builds a view has to set the state itself.
struct FarmPublishView {
  FarmPublishState state{};
  std::string source{};
  std::string scope{};
  std::string path{};
  bool config_present = false;
  bool dry_run = false;
  // This and the other plain strings are written even when empty, so a reader of the JSON sees ""
  // and not a missing field when there is no account.
  std::string selected_account_id{};
  std::string selected_account_pubkey{};
  std::string farm_d_tag{};
  std::optional<std::string> requested_signer_session_id{};
  FarmPublishComponentView profile{};
  FarmPublishComponentView farm{};
  std::vector<std::string> missing{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::farm

namespace fenwold::platform::json {

// Covers the component's own states; a status taken from the daemon is held by OwnOrReportedState
// around it.
template <>
struct Codec<commands::farm::FarmPublishComponentState>
    : WordEnumCodec<commands::farm::FarmPublishComponentState,
                    commands::farm::farm_publish_component_state_words> {};
template <>
struct Codec<commands::farm::FarmPublishState>
    : WordEnumCodec<commands::farm::FarmPublishState, commands::farm::farm_publish_state_words> {};

// The specialisations sit in this namespace because C++ requires them in one that encloses the
// primary template.
template <>
struct RecordSchema<commands::farm::FarmPublishEventView> {
  using View = commands::farm::FarmPublishEventView;
  static constexpr std::string_view name = "FarmPublishEventView";
  static constexpr FieldList fields{field("kind", &View::kind),
                                    field("author", &View::author),
                                    field("content", &View::content),
                                    field("tags", &View::tags),
                                    field("event_id", &View::event_id).omit_if_absent(),
                                    field("event_addr", &View::event_addr).omit_if_absent()};
};

template <>
struct RecordSchema<commands::farm::FarmPublishComponentView> {
  using View = commands::farm::FarmPublishComponentView;
  static constexpr std::string_view name = "FarmPublishComponentView";
  // deduplicated is written even when false, whereas the optional fields vanish when absent, so a
  // missing job_id means that no job was reported.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("rpc_method", &View::rpc_method),
      field("event_kind", &View::event_kind),
      field("deduplicated", &View::deduplicated),
      field("job_id", &View::job_id).omit_if_absent(),
      field("job_status", &View::job_status).omit_if_absent(),
      field("signer_mode", &View::signer_mode).omit_if_absent(),
      field("signer_session_id", &View::signer_session_id).omit_if_absent(),
      field("event_id", &View::event_id).omit_if_absent(),
      field("event_addr", &View::event_addr).omit_if_absent(),
      field("idempotency_key", &View::idempotency_key).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("job", &View::job).omit_if_absent(),
      field("event", &View::event).omit_if_absent()};
};

template <>
struct RecordSchema<commands::farm::FarmPublishView> {
  using View = commands::farm::FarmPublishView;
  static constexpr std::string_view name = "FarmPublishView";
  // The two lists are dropped when empty, so a reader must take a missing "missing" or "actions"
  // as an empty list.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("scope", &View::scope),
      field("path", &View::path),
      field("config_present", &View::config_present),
      field("dry_run", &View::dry_run),
      field("selected_account_id", &View::selected_account_id),
      field("selected_account_pubkey", &View::selected_account_pubkey),
      field("farm_d_tag", &View::farm_d_tag),
      field("requested_signer_session_id", &View::requested_signer_session_id).omit_if_absent(),
      field("profile", &View::profile),
      field("farm", &View::farm),
      field("missing", &View::missing).omit_if_empty(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

}  // namespace fenwold::platform::json
