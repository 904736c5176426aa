#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "fenwold_nostr_accounts/model.hpp"

// How an account, the account an invocation acts as and the secret
// backend appear in the views of every command that reports them.
namespace fenwold::services::account {

// One local account as views show it; also one NDJSON line of
// `account list`.
struct AccountSummaryView {
  std::string id{};
  std::optional<std::string> display_name{};  // the label, as stored
  std::string signer{};                       // "local" or "watch_only"
  bool is_default = false;

  static AccountSummaryView from_account_record(
      const fenwold_nostr_accounts::model::FenwoldNostrAccountRecord& record,
      std::string_view signer, bool is_default) {
    return {record.account_id.as_str(), record.label, std::string(signer), is_default};
  }
};

// Which account an invocation acts as, and the stored default.
struct AccountResolutionView {
  std::string source{};  // "invocation_override", "default_account" or "none"
  std::optional<AccountSummaryView> resolved_account{};
  std::optional<AccountSummaryView> default_account{};
};

// Whether the account secret backend can be used.
enum class SecretBackendState { ready, unavailable, error };
inline constexpr platform::json::EnumWords<SecretBackendState, 3> secret_backend_state_words{{
    {SecretBackendState::ready, "ready"},
    {SecretBackendState::unavailable, "unavailable"},
    {SecretBackendState::error, "error"},
}};

}  // namespace fenwold::services::account

namespace fenwold::platform::json {

template <>
struct Codec<services::account::SecretBackendState>
    : WordEnumCodec<services::account::SecretBackendState,
                    services::account::secret_backend_state_words> {};
// Every optional key is left out when absent.

template <>
struct RecordSchema<services::account::AccountSummaryView> {
  using View = services::account::AccountSummaryView;
  static constexpr std::string_view name = "AccountSummaryView";
  static constexpr FieldList fields{
      field("id", &View::id),
      field("display_name", &View::display_name).omit_if_absent(),
      field("signer", &View::signer),
      field("is_default", &View::is_default),
  };
};

template <>
struct RecordSchema<services::account::AccountResolutionView> {
  using View = services::account::AccountResolutionView;
  static constexpr std::string_view name = "AccountResolutionView";
  static constexpr FieldList fields{
      field("source", &View::source),
      field("resolved_account", &View::resolved_account).omit_if_absent(),
      field("default_account", &View::default_account).omit_if_absent(),
  };
};

}  // namespace fenwold::platform::json
