/*
 * Defines the data that the account commands return and how it maps to JSON. The functions in
 * identity.cpp fill the views, the human renderers read them, and the codecs and schemas at the
 * end describe the same structs to the JSON layer. Each state enum has a word table that its codec
 * uses, so the JSON words are independent of the C++ enumerator names. A new view field therefore
 * needs a member, a schema entry and, if users should see it, a change in the renderer.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "services/account/account_summary_views.hpp"
#include "services/account/identity_public_view.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"

namespace fenwold::commands::account {

// `created` and `migrated` come from account creation, `imported` from account import.
enum class AccountNewState { created, migrated, imported };
// The 3 is the number of pairs. A new enumerator needs its own pair here and a higher count.
inline constexpr platform::json::EnumWords<AccountNewState, 3> account_new_state_words{{
    {AccountNewState::created, "created"},
    {AccountNewState::migrated, "migrated"},
    {AccountNewState::imported, "imported"},
}};

// The result of `account create` and of `account import`.
struct AccountNewView {
  // Value initialisation gives the first enumerator, `created`, so code that builds a view must
  // set the state explicitly.
  AccountNewState state{};
  std::string source{};
  services::account::AccountSummaryView account{};
  services::account::IdentityPublicView public_identity{};
  // Complete command lines suggested to the user as next steps.
  std::vector<std::string> actions{};
};
using AccountImportView = AccountNewView;

enum class AccountWhoamiState { ready, unconfigured };
inline constexpr platform::json::EnumWords<AccountWhoamiState, 2> account_whoami_state_words{{
    {AccountWhoamiState::ready, "ready"},
    {AccountWhoamiState::unconfigured, "unconfigured"},
}};

// Maps the state to the outcome of the whole command, so an unresolved account is a normal result
// with its own outcome and not an error. The switch has no default, which lets compilers warn
// about an unhandled enumerator. A value outside the enum would reach `std::unreachable`, which is
// undefined behaviour.
inline output::CommandOutcome outcome_of(AccountWhoamiState state) {
  switch (state) {
    case AccountWhoamiState::ready:
      return output::CommandOutcome::Success;
    case AccountWhoamiState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

// The result of `account view`.
struct AccountWhoamiView {
  AccountWhoamiState state{};
  std::string source{};
  std::optional<std::string> reason{};  // only when unconfigured
  // Filled in both states, so the output can show how the resolution went even when it found no
  // account.
  services::account::AccountResolutionView account_resolution{};
  std::optional<services::account::IdentityPublicView> public_identity{};  // only when ready
  std::vector<std::string> actions{};
};

// The result of `account list`.
struct AccountListView {
  std::string source{};
  // Number of entries in `accounts`. It is stored separately, so both have to be set together.
  std::uint64_t count = 0;
  std::vector<services::account::AccountSummaryView> accounts{};
  std::vector<std::string> actions{};
};

// A single state that still gives the JSON a `state` key like the other results with one. The word
// is "default", which cannot be an enumerator name because it is a C++ keyword.
enum class AccountUseState { default_account };
inline constexpr platform::json::EnumWords<AccountUseState, 1> account_use_state_words{{
    {AccountUseState::default_account, "default"},
}};

// The result of `account select`.
struct AccountUseView {
  AccountUseState state{};
  std::string source{};
  std::string default_account_id{};
  services::account::AccountSummaryView account{};
};

// Clearing when no default is set is also a success; `already_clear` is what tells the two cases
// apart.
enum class AccountClearDefaultState { cleared, already_clear };
inline constexpr platform::json::EnumWords<AccountClearDefaultState, 2>
    account_clear_default_state_words{{
        {AccountClearDefaultState::cleared, "cleared"},
        {AccountClearDefaultState::already_clear, "already_clear"},
    }};

// The result of `account clear-default`.
struct AccountClearDefaultView {
  AccountClearDefaultState state{};
  std::string source{};
  // The account that was the default until now; empty when the state is `already_clear`.
  std::optional<services::account::AccountSummaryView> cleared_account{};
  std::uint64_t remaining_account_count = 0;
  std::vector<std::string> actions{};
};

enum class AccountRemoveState { removed };
inline constexpr platform::json::EnumWords<AccountRemoveState, 1> account_remove_state_words{{
    {AccountRemoveState::removed, "removed"},
}};

// The result of `account remove`.
struct AccountRemoveView {
  AccountRemoveState state{};
  std::string source{};
  services::account::AccountSummaryView removed_account{};
  // True when the removed account was also the stored default. It selects the heading in the human
  // text, and `remove` suggests actions only when it is set.
  bool default_cleared = false;
  std::uint64_t remaining_account_count = 0;
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::account

namespace fenwold::platform::json {

// The codecs and schemas specialise templates of this namespace, which is why the command
// namespace is closed first. The enum codecs stand before the schemas because a specialisation
// must be declared before anything instantiates the template for that type.
template <>
struct Codec<commands::account::AccountNewState>
    : WordEnumCodec<commands::account::AccountNewState,
                    commands::account::account_new_state_words> {};
template <>
struct Codec<commands::account::AccountWhoamiState>
    : WordEnumCodec<commands::account::AccountWhoamiState,
                    commands::account::account_whoami_state_words> {};
template <>
struct Codec<commands::account::AccountUseState>
    : WordEnumCodec<commands::account::AccountUseState,
                    commands::account::account_use_state_words> {};
template <>
struct Codec<commands::account::AccountClearDefaultState>
    : WordEnumCodec<commands::account::AccountClearDefaultState,
                    commands::account::account_clear_default_state_words> {};
template <>
struct Codec<commands::account::AccountRemoveState>
    : WordEnumCodec<commands::account::AccountRemoveState,
                    commands::account::account_remove_state_words> {};

// Every optional key is left out when absent; the JSON output drops empty
// `actions` lists.

template <>
struct RecordSchema<commands::account::AccountNewView> {
  using View = commands::account::AccountNewView;
  static constexpr std::string_view name = "AccountNewView";
  // Each entry pairs a JSON key with a member pointer, so renaming a member leaves the key
  // unchanged, while editing the string changes the output that scripts may read. As
  // `AccountImportView` is an alias, this schema also serves import, and a separate one for it
  // would be a redefinition.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("account", &View::account),
      field("public_identity", &View::public_identity),
      field("actions", &View::actions),
  };
};

template <>
struct RecordSchema<commands::account::AccountWhoamiView> {
  using View = commands::account::AccountWhoamiView;
  static constexpr std::string_view name = "AccountWhoamiView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("reason", &View::reason).omit_if_absent(),
      field("account_resolution", &View::account_resolution),
      field("public_identity", &View::public_identity).omit_if_absent(),
      field("actions", &View::actions),
  };
};

template <>
struct RecordSchema<commands::account::AccountListView> {
  using View = commands::account::AccountListView;
  static constexpr std::string_view name = "AccountListView";
  // No `state` key here: an empty list shows as a `count` of 0.
  static constexpr FieldList fields{
      field("source", &View::source),
      field("count", &View::count),
      field("accounts", &View::accounts),
      field("actions", &View::actions),
  };
};

template <>
struct RecordSchema<commands::account::AccountUseView> {
  using View = commands::account::AccountUseView;
  static constexpr std::string_view name = "AccountUseView";
  // The only schema here without `actions`, since the select view has no such member.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("default_account_id", &View::default_account_id),
      field("account", &View::account),
  };
};

template <>
struct RecordSchema<commands::account::AccountClearDefaultView> {
  using View = commands::account::AccountClearDefaultView;
  static constexpr std::string_view name = "AccountClearDefaultView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("cleared_account", &View::cleared_account).omit_if_absent(),
      field("remaining_account_count", &View::remaining_account_count),
      field("actions", &View::actions),
  };
};

template <>
struct RecordSchema<commands::account::AccountRemoveView> {
  using View = commands::account::AccountRemoveView;
  static constexpr std::string_view name = "AccountRemoveView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("removed_account", &View::removed_account),
      field("default_cleared", &View::default_cleared),
      field("remaining_account_count", &View::remaining_account_count),
      field("actions", &View::actions),
  };
};

}  // namespace fenwold::platform::json
