#pragma once

#include "output/alternative.hpp"
#include "commands/signer/signer_status_view.hpp"

namespace fenwold::commands::signer {

using SignerStatus = output::Alternative<struct SignerStatusTag, SignerStatusView>;

using SignerResults = output::AlternativeList<SignerStatus>;

}  // namespace fenwold::commands::signer
