/*
 * Gives the remote signer's status as plain data and fixes the JSON written from it.
 * SirlStatusView is the root and holds the local signer, session and custody records; the schemas
 * further down map their members to keys and decide whether an absent or empty member is dropped
 * or still written. The state leaves in two forms, as a word in the document and, through
 * outcome_of, as the command's outcome. Nothing here checks that fields agree with each other, so
 * whoever fills a view must keep them consistent.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "services/account/identity_public_view.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"

namespace fenwold::services::sirl {

// A signing account held locally: by the local account store, or by the
// remote signer for itself.
struct LocalSignerStatusView {
  std::string account_id{};
  services::account::IdentityPublicView public_identity{};
  std::string availability{};  // "secret_backed" or "public_only"
  bool secret_backed = false;
  std::string backend{};  // the secret store in use; "sirl" for the remote signer's
  bool used_fallback = false;
};

// One NIP-46 session the remote signer holds.
struct SirlRemoteSessionView {
  std::string connection_id{};
  services::account::IdentityPublicView signer_identity{};
  services::account::IdentityPublicView user_identity{};
  // Only the number of relays is kept, not their URLs; the key is written even when it is 0.
  std::uint64_t relay_count = 0;
  std::vector<std::string> permissions{};  // e.g. "sign_event:30402"
};

// One identity the remote signer has or has not selected; absent texts are
// written as null.
struct SirlCustodyIdentityView {
  bool resolved = false;
  std::optional<std::string> selected_account_id{};
  std::optional<std::string> selected_account_state{};
  std::optional<std::string> identity_id{};
  std::optional<std::string> public_key_hex{};
  std::optional<std::string> error{};
};

// The signer and user entries are present even when nothing was resolved for them, then with
// `resolved` false. Only discovery_app can be missing altogether, and its key then goes too.
struct SirlCustodyView {
  SirlCustodyIdentityView signer{};
  SirlCustodyIdentityView user{};
  std::optional<SirlCustodyIdentityView> discovery_app{};
};

enum class SirlState { ready, degraded, unavailable, unconfigured };
// The array length is part of the type, so a new enumerator needs a row here, a larger count and a
// case in outcome_of.
inline constexpr platform::json::EnumWords<SirlState, 4> sirl_state_words{{
    {SirlState::ready, "ready"},
    {SirlState::degraded, "degraded"},
    {SirlState::unavailable, "unavailable"},
    {SirlState::unconfigured, "unconfigured"},
}};

// Degraded and unavailable share one outcome, so a caller that must tell them apart has to read
// the state itself. The switch has no default, which lets the compiler warn about an enumerator
// left out.
inline output::CommandOutcome outcome_of(SirlState state) {
  switch (state) {
    case SirlState::ready:
      return output::CommandOutcome::Success;
    case SirlState::degraded:
    case SirlState::unavailable:
      return output::CommandOutcome::Unavailable;
    case SirlState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  // Reaching this is undefined behaviour, so `state` must hold one of the named enumerators, not a
  // number cast to the type.
  std::unreachable();
}

// The remote signer's status as its own status command reported it.
struct SirlStatusView {
  std::string executable{};  // display text of the configured path
  // Value-initialisation gives the first enumerator, ready, while the `ready` flag below starts
  // false. Code that builds a view must therefore set the state explicitly.
  SirlState state{};
  std::string source{};
  std::optional<std::string> service_status{};  // null without a usable answer
  bool ready = false;
  std::optional<std::string> reason{};
  std::vector<std::string> reasons{};
  // Kept apart from remote_sessions because the signer may report a count of its own: a document
  // that says 5 and lists one session gives 5 here and one entry there.
  std::uint64_t remote_session_count = 0;
  std::optional<LocalSignerStatusView> local_signer{};
  std::vector<SirlRemoteSessionView> remote_sessions{};
  std::optional<SirlCustodyView> custody{};
};

}  // namespace fenwold::services::sirl

namespace fenwold::platform::json {

template <>
struct Codec<services::sirl::SirlState>
    : WordEnumCodec<services::sirl::SirlState, services::sirl::sirl_state_words> {};

// This and the schemas below must be declared before code that first reads or writes the view as
// JSON, since a specialisation cannot follow its first use.
template <>
struct RecordSchema<services::sirl::LocalSignerStatusView> {
  using View = services::sirl::LocalSignerStatusView;
  static constexpr std::string_view name = "LocalSignerStatusView";
  static constexpr FieldList fields{
      field("account_id", &View::account_id),
      field("public_identity", &View::public_identity),
      field("availability", &View::availability),
      field("secret_backed", &View::secret_backed),
      field("backend", &View::backend),
      field("used_fallback", &View::used_fallback),
  };
};

template <>
struct RecordSchema<services::sirl::SirlRemoteSessionView> {
  using View = services::sirl::SirlRemoteSessionView;
  static constexpr std::string_view name = "SirlRemoteSessionView";
  static constexpr FieldList fields{
      field("connection_id", &View::connection_id),
      field("signer_identity", &View::signer_identity),
      field("user_identity", &View::user_identity),
      field("relay_count", &View::relay_count),
      field("permissions", &View::permissions).omit_if_empty(),
  };
};

template <>
struct RecordSchema<services::sirl::SirlCustodyIdentityView> {
  using View = services::sirl::SirlCustodyIdentityView;
  static constexpr std::string_view name = "SirlCustodyIdentityView";
  static constexpr FieldList fields{
      field("resolved", &View::resolved),
      field("selected_account_id", &View::selected_account_id),
      field("selected_account_state", &View::selected_account_state),
      field("identity_id", &View::identity_id),
      field("public_key_hex", &View::public_key_hex),
      field("error", &View::error),
  };
};

template <>
struct RecordSchema<services::sirl::SirlCustodyView> {
  using View = services::sirl::SirlCustodyView;
  static constexpr std::string_view name = "SirlCustodyView";
  static constexpr FieldList fields{
      field("signer", &View::signer),
      field("user", &View::user),
      field("discovery_app", &View::discovery_app).omit_if_absent(),
  };
};

template <>
struct RecordSchema<services::sirl::SirlStatusView> {
  using View = services::sirl::SirlStatusView;
  static constexpr std::string_view name = "SirlStatusView";
  // Fields without an omit mark are written whatever they hold, so service_status appears as null
  // when absent. A view holding only its defaults writes six keys: executable, state, source,
  // service_status, ready and remote_session_count.
  static constexpr FieldList fields{
      field("executable", &View::executable),
      field("state", &View::state),
      field("source", &View::source),
      field("service_status", &View::service_status),
      field("ready", &View::ready),
      field("reason", &View::reason).omit_if_absent(),
      field("reasons", &View::reasons).omit_if_empty(),
      field("remote_session_count", &View::remote_session_count),
      field("local_signer", &View::local_signer).omit_if_absent(),
      field("remote_sessions", &View::remote_sessions).omit_if_empty(),
      field("custody", &View::custody).omit_if_absent(),
  };
};

}  // namespace fenwold::platform::json
