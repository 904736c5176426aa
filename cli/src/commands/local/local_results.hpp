#pragma once

#include "output/alternative.hpp"
#include "commands/local/local_views.hpp"

namespace fenwold::domain {

using LocalBackup = Alternative<struct LocalBackupTag, LocalBackupView>;
using LocalExport = Alternative<struct LocalExportTag, LocalExportView>;
using LocalInit = Alternative<struct LocalInitTag, LocalInitView>;
using LocalStatus = Alternative<struct LocalStatusTag, LocalStatusView>;

using LocalResults = AlternativeList<LocalBackup, LocalExport, LocalInit, LocalStatus>;

}  // namespace fenwold::domain
