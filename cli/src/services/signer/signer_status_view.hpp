/*
 * Defines the report on whether signing is possible, with the words and command outcomes of its
 * states and its JSON schema. One view serves both signer modes: the common members are filled in
 * either mode, and the optional blocks at its end carry the details of the mode in use.
 * `outcome_of` maps the overall state alone; the states nested in the binding and the blocks don't
 * affect it.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "services/account/account_summary_views.hpp"
#include "services/signer/signer_views.hpp"
#include "services/sirl/sirl_views.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"

namespace fenwold::services::signer {

// `ready` comes first and is thus the value of a default-made view, so each path that fills a
// `SignerStatusView` has to set the state.
enum class SignerState { ready, degraded, unconfigured, unavailable, error };
inline constexpr platform::json::EnumWords<SignerState, 5> signer_state_words{{
    {SignerState::ready, "ready"},
    {SignerState::degraded, "degraded"},
    {SignerState::unconfigured, "unconfigured"},
    {SignerState::unavailable, "unavailable"},
    {SignerState::error, "error"},
}};

// Five states share four outcomes: a degraded signer counts as Unavailable, not as a partial
// success. With no default label, a compiler can point out a new state that lacks a case.
inline output::CommandOutcome outcome_of(SignerState state) {
  switch (state) {
    case SignerState::ready:
      return output::CommandOutcome::Success;
    case SignerState::degraded:
    case SignerState::unavailable:
      return output::CommandOutcome::Unavailable;
    case SignerState::unconfigured:
      return output::CommandOutcome::Unconfigured;
    case SignerState::error:
      return output::CommandOutcome::Error;
  }
  std::unreachable();
}

// Whether and through what signing can happen in the configured signer mode.
struct SignerStatusView {
  std::string mode{};   // "local" or "sirl"
  SignerState state{};
  std::string source{};
  // In local mode an id from the account store, in sirl mode the signer identity id of the
  // resolved session; empty when neither is known.
  std::optional<std::string> signer_account_id{};
  // Filled in sirl mode too, where it is informative and doesn't influence `state`.
  services::account::AccountResolutionView account_resolution{};
  std::optional<std::string> reason{};
  SignerBindingStatusView binding{};
  std::optional<services::sirl::LocalSignerStatusView> local{};  // local mode, with an account
  std::optional<services::sirl::SirlStatusView> sirl{};          // sirl mode only
};

}  // namespace fenwold::services::signer

namespace fenwold::platform::json {

template <>
struct Codec<services::signer::SignerState>
    : WordEnumCodec<services::signer::SignerState, services::signer::signer_state_words> {};

template <>
struct RecordSchema<services::signer::SignerStatusView> {
  using View = services::signer::SignerStatusView;
  static constexpr std::string_view name = "SignerStatusView";
  // The four optional members are marked for omission, so a reader tells the modes apart by `mode`
  // rather than by expecting both detail blocks.
  static constexpr FieldList fields{
      field("mode", &View::mode),
      field("state", &View::state),
      field("source", &View::source),
      field("signer_account_id", &View::signer_account_id).omit_if_absent(),
      field("account_resolution", &View::account_resolution),
      field("reason", &View::reason).omit_if_absent(),
      field("binding", &View::binding),
      field("local", &View::local).omit_if_absent(),
      field("sirl", &View::sirl).omit_if_absent(),
  };
};

}  // namespace fenwold::platform::json
