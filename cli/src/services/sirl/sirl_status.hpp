#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "services/sirl/sirl_views.hpp"
#include "fenwold_nostr_signer/capability.hpp"

namespace fenwold::services::sirl {

// How long the remote signer's status command may run.
inline constexpr std::chrono::milliseconds status_timeout{1000};

// How many bytes each of its outputs may hold: a real document is a few
// KiB, and one that writes without end is cut off here.
inline constexpr std::size_t status_output_limit = 1024 * 1024;

// Runs `{executable} status --view full` once (looked up in PATH when the
// path has no directory, with this process's environment) and reads the
// document it prints. Never fails: an empty path, a program that cannot be
// started, fails, runs past `status_timeout`, writes more than
// `status_output_limit` or prints an unusable document gives a view in
// state "unconfigured" or "unavailable" whose reason says so. The child is
// gone, killed if need be, before this returns.
SirlStatusView resolve_status(const std::filesystem::path& executable);

// A view without a document: `executable`, `state` and `reason` as given.
SirlStatusView unavailable_status(std::string_view executable, SirlState state,
                                  std::string_view reason);

LocalSignerStatusView local_signer_status_view(
    const fenwold_nostr_signer::capability::FenwoldNostrLocalSignerCapability& capability);

SirlRemoteSessionView remote_session_status_view(
    const fenwold_nostr_signer::capability::FenwoldNostrRemoteSessionSignerCapability& session);

}  // namespace fenwold::services::sirl
