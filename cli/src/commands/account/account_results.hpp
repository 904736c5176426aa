#pragma once

#include "output/family_output.hpp"
#include "commands/account/account_views.hpp"

namespace fenwold::commands::account {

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

}  // namespace fenwold::commands::account
