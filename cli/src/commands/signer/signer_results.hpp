#pragma once

#include "output/family_output.hpp"
#include "commands/signer/signer_status_view.hpp"

namespace fenwold::commands::signer {

using SignerStatus = output::Alternative<struct SignerStatusTag, SignerStatusView>;

using SignerResults = output::AlternativeList<SignerStatus>;
using SignerOutput = output::FamilyOutput<SignerResults>;
using SignerResult = output::FamilyResult<SignerResults>;

}  // namespace fenwold::commands::signer
