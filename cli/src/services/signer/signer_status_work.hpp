#pragma once

#include "services/signer/signer_status_view.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::services::signer {

// The signer status of the configured signer mode: in local mode from the
// local account store and its secret backend, in sirl mode from one run of
// the remote signer's status command and the "signer.remote_nip46"
// binding. Never fails: every failure is a state with a reason.
SignerStatusView resolve_signer_status(const fenwold::config::RuntimeConfig& config,
                                       const fenwold::config::Environment& environment);

}  // namespace fenwold::services::signer
