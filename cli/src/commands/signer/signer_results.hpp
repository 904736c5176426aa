#pragma once

#include "output/alternative.hpp"
#include "commands/signer/signer_status_view.hpp"

namespace fenwold::domain {

using SignerStatus = Alternative<struct SignerStatusTag, SignerStatusView>;

using SignerResults = AlternativeList<SignerStatus>;

}  // namespace fenwold::domain
