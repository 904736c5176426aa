#pragma once

#include "output/alternative.hpp"
#include "commands/config/config_views.hpp"

namespace fenwold::commands::config {

using ConfigShow = output::Alternative<struct ConfigShowTag, ConfigShowView>;

using ConfigResults = output::AlternativeList<ConfigShow>;

}  // namespace fenwold::commands::config
