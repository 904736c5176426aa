/*
 * Gives the state of the remote signer binding a fixed JSON form. The enum's word table and the
 * view's field list are hooked into the shared JSON layer by the two specializations at the end,
 * so code that fills in a view never handles JSON text itself. Optional members without a value
 * are marked to be left out of the object.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"

namespace fenwold::services::signer {

enum class SignerBindingState {
  ready,
  disabled,
  unconfigured,
  unsupported,
  unavailable,
  unauthorized,
  ambiguous,
};
// The count must follow the enum: an eighth state needs its own row here and 8 in place of 7.
inline constexpr platform::json::EnumWords<SignerBindingState, 7> signer_binding_state_words{{
    {SignerBindingState::ready, "ready"},
    {SignerBindingState::disabled, "disabled"},
    {SignerBindingState::unconfigured, "unconfigured"},
    {SignerBindingState::unsupported, "unsupported"},
    {SignerBindingState::unavailable, "unavailable"},
    {SignerBindingState::unauthorized, "unauthorized"},
    {SignerBindingState::ambiguous, "ambiguous"},
}};

// The "signer.remote_nip46" capability binding and what became of it.
struct SignerBindingStatusView {
  std::string capability_id{};
  std::string provider_runtime_id{};
  std::string binding_model{};
  // Value initialization yields the zero enumerator, which is `ready`, so whoever builds a view
  // has to set the state explicitly.
  SignerBindingState state{};
  std::string source{};
  std::optional<std::string> target_kind{};
  std::optional<std::string> target{};
  std::optional<std::string> managed_account_ref{};
  std::optional<std::string> signer_session_ref{};
  std::optional<std::string> resolved_signer_session_id{};
  // Absent and 0 differ: absent means that no sessions were counted, 0 that they were searched and
  // none matched. A 0 is still written to the JSON.
  std::optional<std::uint64_t> matched_session_count{};
  std::optional<std::string> reason{};

  friend bool operator==(const SignerBindingStatusView&,
                         const SignerBindingStatusView&) = default;
};

}  // namespace fenwold::services::signer

namespace fenwold::platform::json {

template <>
struct Codec<services::signer::SignerBindingState>
    : WordEnumCodec<services::signer::SignerBindingState,
                    services::signer::signer_binding_state_words> {};

template <>
struct RecordSchema<services::signer::SignerBindingStatusView> {
  using View = services::signer::SignerBindingStatusView;
  static constexpr std::string_view name = "SignerBindingStatusView";
  // The keys are spelled out apart from the member names, so renaming a member leaves the JSON
  // unchanged.
  static constexpr FieldList fields{
      field("capability_id", &View::capability_id),
      field("provider_runtime_id", &View::provider_runtime_id),
      field("binding_model", &View::binding_model),
      field("state", &View::state),
      field("source", &View::source),
      field("target_kind", &View::target_kind).omit_if_absent(),
      field("target", &View::target).omit_if_absent(),
      field("managed_account_ref", &View::managed_account_ref).omit_if_absent(),
      field("signer_session_ref", &View::signer_session_ref).omit_if_absent(),
      field("resolved_signer_session_id", &View::resolved_signer_session_id).omit_if_absent(),
      field("matched_session_count", &View::matched_session_count).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
  };
};

}  // namespace fenwold::platform::json
