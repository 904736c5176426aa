#pragma once

#include "output/family_output.hpp"
#include "commands/local/local_views.hpp"

namespace fenwold::commands::local {

using LocalBackup = output::Alternative<struct LocalBackupTag, LocalBackupView>;
using LocalExport = output::Alternative<struct LocalExportTag, LocalExportView>;
using LocalInit = output::Alternative<struct LocalInitTag, LocalInitView>;
using LocalStatus = output::Alternative<struct LocalStatusTag, LocalStatusView>;

using LocalResults = output::AlternativeList<LocalBackup, LocalExport, LocalInit, LocalStatus>;
using LocalOutput = output::FamilyOutput<LocalResults>;
using LocalResult = output::FamilyResult<LocalResults>;

}  // namespace fenwold::commands::local
