#pragma once

#include "output/alternative.hpp"
#include "commands/sirl/sirl_views.hpp"

namespace fenwold::domain {

using SirlStatus = Alternative<struct SirlStatusTag, SirlStatusView>;

using SirlResults = AlternativeList<SirlStatus>;

}  // namespace fenwold::domain
