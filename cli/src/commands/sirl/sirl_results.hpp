#pragma once

#include "output/alternative.hpp"
#include "commands/sirl/sirl_views.hpp"

namespace fenwold::commands::sirl {

using SirlStatus = output::Alternative<struct SirlStatusTag, SirlStatusView>;

using SirlResults = output::AlternativeList<SirlStatus>;

}  // namespace fenwold::commands::sirl
