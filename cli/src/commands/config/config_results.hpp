#pragma once

#include "output/family_output.hpp"
#include "commands/config/config_views.hpp"

namespace fenwold::commands::config {

using ConfigShow = output::Alternative<struct ConfigShowTag, ConfigShowView>;

using ConfigResults = output::AlternativeList<ConfigShow>;
using ConfigOutput = output::FamilyOutput<ConfigResults>;
using ConfigResult = output::FamilyResult<ConfigResults>;

}  // namespace fenwold::commands::config
