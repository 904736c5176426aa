#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/account/account_results.hpp"
#include "commands/account/account_views.hpp"
#include "commands/net/net_results.hpp"
#include "commands/net/net_status_view.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the account alternatives and `net status` are rendered.
namespace fenwold::render {

template <>
struct AlternativeForm<domain::AccountCreate> {
  static constexpr std::string_view command_name = "account create";
  static Rendered render(OutputBuffer& buffer, const domain::AccountNewView& view);
  static std::vector<FieldRow> details(const domain::AccountNewView& view);
  static std::optional<std::string> quiet_line(const domain::AccountNewView& view);
};

template <>
struct AlternativeForm<domain::AccountImport> {
  static constexpr std::string_view command_name = "account import";
  static Rendered render(OutputBuffer& buffer, const domain::AccountImportView& view);
  static std::vector<FieldRow> details(const domain::AccountImportView& view);
  static std::optional<std::string> quiet_line(const domain::AccountImportView& view);
};

template <>
struct AlternativeForm<domain::AccountView> {
  static constexpr std::string_view command_name = "account view";
  static Rendered render(OutputBuffer& buffer, const domain::AccountWhoamiView& view);
  static std::vector<FieldRow> details(const domain::AccountWhoamiView& view);
};

template <>
struct AlternativeForm<domain::AccountList> {
  static constexpr std::string_view command_name = "account list";
  static Rendered render(OutputBuffer& buffer, const domain::AccountListView& view);
  static std::vector<FieldRow> details(const domain::AccountListView& view);
  static const std::vector<domain::AccountSummaryView>& items(
      const domain::AccountListView& view) {
    return view.accounts;
  }
};

template <>
struct AlternativeForm<domain::AccountSelect> {
  static constexpr std::string_view command_name = "account select";
  static Rendered render(OutputBuffer& buffer, const domain::AccountUseView& view);
  static std::vector<FieldRow> details(const domain::AccountUseView& view);
};

template <>
struct AlternativeForm<domain::AccountClearDefault> {
  static constexpr std::string_view command_name = "account clear-default";
  static Rendered render(OutputBuffer& buffer, const domain::AccountClearDefaultView& view);
  static std::vector<FieldRow> details(const domain::AccountClearDefaultView& view);
  static std::optional<std::string> quiet_line(const domain::AccountClearDefaultView& view);
};

template <>
struct AlternativeForm<domain::AccountRemove> {
  static constexpr std::string_view command_name = "account remove";
  static Rendered render(OutputBuffer& buffer, const domain::AccountRemoveView& view);
  static std::vector<FieldRow> details(const domain::AccountRemoveView& view);
  static std::optional<std::string> quiet_line(const domain::AccountRemoveView& view);
};

template <>
struct AlternativeForm<domain::NetStatus> {
  static constexpr std::string_view command_name = "net status";
  static Rendered render(OutputBuffer& buffer, const domain::NetStatusView& view);
  static std::vector<FieldRow> details(const domain::NetStatusView& view);
};

}  // namespace fenwold::render
