#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "ulvo/paths.hpp"

namespace fenwold::services::workflow {

// The files the trade workflow worker uses when it runs on its own under
// the repo_local profile with the same root: its folders are
// "<root>/<class>/workers/ulvo". A failure is one message text: "resolve
// repo-local workflow verifier roots from {}: {}" or "resolve worker
// namespace `ulvo`: {}".
std::expected<ulvo::paths::UlvoRuntimePaths, std::string> resolve_repo_local_worker_paths(
    const std::filesystem::path& repo_local_root);

}  // namespace fenwold::services::workflow
