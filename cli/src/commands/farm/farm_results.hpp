#pragma once

#include "output/family_output.hpp"
#include "commands/farm/farm_publish_views.hpp"
#include "commands/farm/farm_views.hpp"

// `farm setup` and `farm init` share one alternative.
namespace fenwold::commands::farm {

using FarmShow = output::Alternative<struct FarmShowTag, FarmGetView>;
using FarmSet = output::Alternative<struct FarmSetTag, FarmSetView>;
using FarmSetup = output::Alternative<struct FarmSetupTag, FarmSetupView>;
using FarmCheck = output::Alternative<struct FarmCheckTag, FarmStatusView>;
using FarmPublish = output::Alternative<struct FarmPublishTag, FarmPublishView>;

using FarmResults = output::AlternativeList<FarmShow, FarmSet, FarmSetup, FarmCheck, FarmPublish>;
using FarmOutput = output::FamilyOutput<FarmResults>;
using FarmResult = output::FamilyResult<FarmResults>;

}  // namespace fenwold::commands::farm
