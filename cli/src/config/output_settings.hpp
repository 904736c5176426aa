#pragma once

#include <expected>

#include "cli/cli_args.hpp"
#include "error/runtime_error.hpp"
#include "config/env_lookup.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::config {

// `--output`, else `--json` or `--ndjson`, else FENWOLD_OUTPUT (trimmed,
// ASCII letters lower-cased), else human. Fails when the flags are
// combined or the variable holds another word.
std::expected<cli::OutputFormat, error::RuntimeError> resolve_output_format(
    const cli::CliArgs& args, const Lookup& lookup);

// At most one of `--quiet`, `--verbose`, `--trace`; else normal.
std::expected<output::Verbosity, error::RuntimeError> resolve_verbosity(const cli::CliArgs& args);

InteractionConfig resolve_interaction_config(bool no_input, bool yes, bool stdin_tty,
                                             bool stdout_tty);

// Log-to-stdout: the flag pair, else the first of its two variables as a
// boolean word, else off.
std::expected<bool, error::RuntimeError> resolve_bool_pair(const cli::CliArgs& args,
                                                            const Lookup& lookup);

// "local" or "sirl", trimmed and ASCII lower-cased.
std::expected<SignerMode, error::RuntimeError> parse_signer_mode(std::string_view text);

// "host_vault", "encrypted_file" or "memory", trimmed and ASCII
// lower-cased; the error names `name`.
std::expected<FenwoldSecretBackend, error::RuntimeError> parse_account_secret_backend(
    std::string_view name, std::string_view text);

}  // namespace fenwold::config
