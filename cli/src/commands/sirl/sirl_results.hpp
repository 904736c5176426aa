#pragma once

#include "output/family_output.hpp"
#include "commands/sirl/sirl_views.hpp"

namespace fenwold::commands::sirl {

using SirlStatus = output::Alternative<struct SirlStatusTag, SirlStatusView>;

using SirlResults = output::AlternativeList<SirlStatus>;
using SirlOutput = output::FamilyOutput<SirlResults>;
using SirlResult = output::FamilyResult<SirlResults>;

}  // namespace fenwold::commands::sirl
