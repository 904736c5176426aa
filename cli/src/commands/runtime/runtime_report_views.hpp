#pragma once

#include "commands/runtime/runtime_views.hpp"
#include "output/command_outcome.hpp"
#include "fenwold_runtime_manager/managed_reports.hpp"

// The management layer's reports as the runtime views: the same fields,
// paths as text.
namespace fenwold::commands::runtime {

RuntimeActionView action_view(managed::ManagedRuntimeActionReport report);
RuntimeStatusView status_view(managed::ManagedRuntimeStatusReport report);
RuntimeLogsView logs_view(managed::ManagedRuntimeLogsReport report);
RuntimeManagedConfigView config_view(managed::ManagedRuntimeConfigReport report);

// 0 success, 1 unconfigured, 2 unsupported.
output::CommandOutcome report_outcome(managed::ReportCode code);

}  // namespace fenwold::commands::runtime
