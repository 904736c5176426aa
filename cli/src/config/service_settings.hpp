#pragma once

#include <expected>
#include <filesystem>

#include "cli/cli_args.hpp"
#include "error/runtime_error.hpp"
#include "config/cli_config_file.hpp"
#include "config/env_lookup.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::config {

// FENWOLD_RPC_URL, else the user then the workspace file's `rpc.url`, else
// the local default; trimmed and required to be http or https with a host.
// The bearer token comes only from FENWOLD_RPC_BEARER_TOKEN, unchanged,
// and is refused when it holds a control character.
std::expected<RpcConfig, error::RuntimeError> resolve_rpc_config(const Lookup& lookup,
                                                                  const ConfigFiles& files);

// The flag pair, else FENWOLD_PEMB_ENABLED as a boolean word, else the
// user then the workspace file's `pemb.enabled`, else off.
std::expected<bool, error::RuntimeError> resolve_pemb_enabled(bool enabled, bool disabled,
                                                               const Lookup& lookup,
                                                               const ConfigFiles& files);

// `--pemb-executable`, FENWOLD_PEMB_EXECUTABLE, the user then the
// workspace file's `pemb.executable`, else "pembd"; unchanged.
std::filesystem::path resolve_pemb_executable(const cli::CliArgs& args, const Lookup& lookup,
                                              const ConfigFiles& files);

}  // namespace fenwold::config
