/*
 * Ties each account result type to the functions that print it, with one `AlternativeForm`
 * specialisation per alternative in `AccountResults`. Each form has a command name, a `render`
 * that takes the output buffer and a `details` that returns field rows. Create, import,
 * clear-default and remove add an optional quiet line, and list adds access to its items. The key
 * is the tagged result type rather than the view, so two commands can share a view and still print
 * differently.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/account/account_results.hpp"
#include "commands/account/account_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the account alternatives are rendered.

namespace fenwold::output {

template <>
struct AlternativeForm<commands::account::AccountCreate> {
  // Same text as the name in the `create` row of account_rows.cpp; the other forms match their
  // rows in the same way, so rename both together.
  static constexpr std::string_view command_name = "account create";
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountNewView& view);
  static std::vector<FieldRow> details(const commands::account::AccountNewView& view);
  static std::optional<std::string> quiet_line(const commands::account::AccountNewView& view);
};

// `AccountImportView` is an alias of `AccountNewView`, so these signatures take the same type as
// those of `AccountCreate`. Only the tag inside `AccountImport` keeps the two specialisations
// apart.
template <>
struct AlternativeForm<commands::account::AccountImport> {
  static constexpr std::string_view command_name = "account import";
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountImportView& view);
  static std::vector<FieldRow> details(const commands::account::AccountImportView& view);
  static std::optional<std::string> quiet_line(const commands::account::AccountImportView& view);
};

template <>
struct AlternativeForm<commands::account::AccountView> {
  static constexpr std::string_view command_name = "account view";
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountWhoamiView& view);
  static std::vector<FieldRow> details(const commands::account::AccountWhoamiView& view);
};

template <>
struct AlternativeForm<commands::account::AccountList> {
  static constexpr std::string_view command_name = "account list";
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountListView& view);
  static std::vector<FieldRow> details(const commands::account::AccountListView& view);
  // Returns a reference into `view` instead of a copy, so the result must not be used after the
  // view is gone.
  static const std::vector<services::account::AccountSummaryView>& items(
      const commands::account::AccountListView& view) {
    return view.accounts;
  }
};

template <>
struct AlternativeForm<commands::account::AccountSelect> {
  static constexpr std::string_view command_name = "account select";
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountUseView& view);
  static std::vector<FieldRow> details(const commands::account::AccountUseView& view);
};

template <>
struct AlternativeForm<commands::account::AccountClearDefault> {
  static constexpr std::string_view command_name = "account clear-default";
  static Rendered render(OutputBuffer& buffer,
                         const commands::account::AccountClearDefaultView& view);
  static std::vector<FieldRow> details(const commands::account::AccountClearDefaultView& view);
  static std::optional<std::string> quiet_line(
      const commands::account::AccountClearDefaultView& view);
};

template <>
struct AlternativeForm<commands::account::AccountRemove> {
  static constexpr std::string_view command_name = "account remove";
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountRemoveView& view);
  static std::vector<FieldRow> details(const commands::account::AccountRemoveView& view);
  static std::optional<std::string> quiet_line(const commands::account::AccountRemoveView& view);
};

}  // namespace fenwold::output
