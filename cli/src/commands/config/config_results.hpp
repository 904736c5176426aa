#pragma once

#include "output/alternative.hpp"
#include "commands/config/config_views.hpp"

namespace fenwold::domain {

using ConfigShow = Alternative<struct ConfigShowTag, ConfigShowView>;

using ConfigResults = AlternativeList<ConfigShow>;

}  // namespace fenwold::domain
