#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_args.hpp"
#include "error/runtime_error.hpp"
#include "config/cli_config_file.hpp"
#include "config/env_lookup.hpp"
#include "config/relay_config.hpp"

namespace fenwold::config {

// The publish policy of the user file, else the workspace file, checked;
// then the relays of the first source with any: `--relay`, FENWOLD_RELAYS,
// the user file, the workspace file; else none.
std::expected<RelayConfig, error::RuntimeError> resolve_relay_config(const cli::CliArgs& args,
                                                                      const Lookup& lookup,
                                                                      const ConfigFiles& files);

// Each text trimmed, parsed and required to be a ws or wss URL with a host;
// kept as written, without byte-identical repeats. `label` names the source
// in messages.
std::expected<std::vector<std::string>, error::RuntimeError> normalize_relay_urls(
    std::span<const std::string> texts, std::string_view label);

// "any", trimmed and ASCII lower-cased.
std::expected<RelayPublishPolicy, error::RuntimeError> parse_relay_publish_policy(
    std::string_view text);

}  // namespace fenwold::config
