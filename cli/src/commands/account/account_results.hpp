#pragma once

#include "output/alternative.hpp"
#include "commands/account/account_views.hpp"

namespace fenwold::domain {

using AccountCreate = Alternative<struct AccountCreateTag, AccountNewView>;
using AccountImport = Alternative<struct AccountImportTag, AccountImportView>;
using AccountView = Alternative<struct AccountViewTag, AccountWhoamiView>;
using AccountList = Alternative<struct AccountListTag, AccountListView>;
using AccountSelect = Alternative<struct AccountSelectTag, AccountUseView>;
using AccountClearDefault = Alternative<struct AccountClearDefaultTag, AccountClearDefaultView>;
using AccountRemove = Alternative<struct AccountRemoveTag, AccountRemoveView>;

using AccountResults = AlternativeList<AccountCreate, AccountImport, AccountView, AccountList,
                                       AccountSelect, AccountClearDefault, AccountRemove>;

}  // namespace fenwold::domain
