#pragma once

#include "output/alternative.hpp"
#include "commands/farm/farm_publish_views.hpp"
#include "commands/farm/farm_views.hpp"

// `farm setup` and `farm init` share one alternative.
namespace fenwold::domain {

using FarmShow = Alternative<struct FarmShowTag, FarmGetView>;
using FarmSet = Alternative<struct FarmSetTag, FarmSetView>;
using FarmSetup = Alternative<struct FarmSetupTag, FarmSetupView>;
using FarmCheck = Alternative<struct FarmCheckTag, FarmStatusView>;
using FarmPublish = Alternative<struct FarmPublishTag, FarmPublishView>;

using FarmResults = AlternativeList<FarmShow, FarmSet, FarmSetup, FarmCheck, FarmPublish>;

}  // namespace fenwold::domain
