/*
 * Defines the types that carry an account command from parsing to rendering. The parser's choice
 * becomes one alternative of AccountCommand, the family runs it, and the result holds one of the
 * output alternatives listed in AccountResults. Each output alternative pairs a unique tag with a
 * view type, and a specialization of AlternativeForm says how that view is shown. Adding a
 * subcommand therefore touches the command variant, the result list and the forms together.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/shared_args.hpp"
#include "commands/account/account_views.hpp"
#include "commands/family.hpp"
#include "output/alternative_form.hpp"
#include "output/family_output.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `account` family: creating, importing and managing local accounts.
namespace fenwold::commands::account {

struct AccountImportArgs {
  cli::Path path{};
  bool default_ = false;  // the `--default` flag (`default` is a C++ keyword)
};

// The field must be called `selector`, as in AccountRemoveArgs, because one binding template
// serves both records through that name.
struct AccountUseArgs {
  std::string selector{};
};

struct AccountRemoveArgs {
  std::string selector{};
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct AccountCommand {
  // The empty structs carry no data; their distinct types alone tell the variant which subcommand
  // was chosen.
  struct Create {};
  struct Import {
    AccountImportArgs args;
  };
  struct View {};
  struct List {};
  struct Select {
    AccountUseArgs args;
  };
  struct ClearDefault {};
  struct Remove {
    AccountRemoveArgs args;
  };
  // A default-constructed command holds Create, the first alternative, so the value must be set
  // before it is run.
  std::variant<Create, Import, View, List, Select, ClearDefault, Remove> value{};
};

// The group record: the chosen subcommand.
struct AccountArgs {
  AccountCommand command;
};

using AccountCreate = output::Alternative<struct AccountCreateTag, AccountNewView>;
using AccountImport = output::Alternative<struct AccountImportTag, AccountImportView>;
using AccountView = output::Alternative<struct AccountViewTag, AccountWhoamiView>;
using AccountList = output::Alternative<struct AccountListTag, AccountListView>;
using AccountSelect = output::Alternative<struct AccountSelectTag, AccountUseView>;
using AccountClearDefault =
    output::Alternative<struct AccountClearDefaultTag, AccountClearDefaultView>;
using AccountRemove = output::Alternative<struct AccountRemoveTag, AccountRemoveView>;

using AccountResults =
    output::AlternativeList<AccountCreate, AccountImport, AccountView, AccountList, AccountSelect,
                            AccountClearDefault, AccountRemove>;
using AccountOutput = output::FamilyOutput<AccountResults>;
using AccountResult = output::FamilyResult<AccountResults>;

// The definition is const, which would give it internal linkage on its own; this declaration makes
// it visible to other source files.
extern const Family<AccountArgs, AccountResults> family;

}  // namespace fenwold::commands::account

// How the account alternatives are rendered.
namespace fenwold::output {

// These specializations are declared beside the alternatives so that they are known before a use
// could instantiate the general template, which the language requires.
template <>
struct AlternativeForm<commands::account::AccountCreate> {
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountNewView& view);
  static std::vector<FieldRow> details(const commands::account::AccountNewView& view);
  static std::optional<std::string> quiet_line(const commands::account::AccountNewView& view);
};

template <>
struct AlternativeForm<commands::account::AccountImport> {
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountImportView& view);
  static std::vector<FieldRow> details(const commands::account::AccountImportView& view);
  static std::optional<std::string> quiet_line(const commands::account::AccountImportView& view);
};

// This form has no quiet_line, and neither do those for list and select; code that asks for one
// must allow for its absence.
template <>
struct AlternativeForm<commands::account::AccountView> {
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountWhoamiView& view);
  static std::vector<FieldRow> details(const commands::account::AccountWhoamiView& view);
};

// The only form with `items`, which exposes the single accounts of the list.
template <>
struct AlternativeForm<commands::account::AccountList> {
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountListView& view);
  static std::vector<FieldRow> details(const commands::account::AccountListView& view);
  // Returns a reference into the view without copying, so it is valid only as long as the view
  // lives and its vector is not replaced.
  static const std::vector<services::account::AccountSummaryView>& items(
      const commands::account::AccountListView& view) {
    return view.accounts;
  }
};

template <>
struct AlternativeForm<commands::account::AccountSelect> {
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountUseView& view);
  static std::vector<FieldRow> details(const commands::account::AccountUseView& view);
};

// Its view may lack a cleared account, a case that quiet_line has to word on its own.
template <>
struct AlternativeForm<commands::account::AccountClearDefault> {
  static Rendered render(OutputBuffer& buffer,
                         const commands::account::AccountClearDefaultView& view);
  static std::vector<FieldRow> details(const commands::account::AccountClearDefaultView& view);
  static std::optional<std::string> quiet_line(
      const commands::account::AccountClearDefaultView& view);
};

// The view keeps the removed account, so its id can still be shown once the account is gone.
template <>
struct AlternativeForm<commands::account::AccountRemove> {
  static Rendered render(OutputBuffer& buffer, const commands::account::AccountRemoveView& view);
  static std::vector<FieldRow> details(const commands::account::AccountRemoveView& view);
  static std::optional<std::string> quiet_line(const commands::account::AccountRemoveView& view);
};

}  // namespace fenwold::output
