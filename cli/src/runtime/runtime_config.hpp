#pragma once

#include <expected>

#include "cli/cli_args.hpp"
#include "cli/output_format.hpp"
#include "domain/runtime_error.hpp"
#include "runtime/environment.hpp"

namespace fenwold::runtime {

using cli::OutputFormat;

// How results are written, and whether a dry run was asked for.
struct OutputConfig {
  OutputFormat format = OutputFormat::Human;
  bool dry_run = false;
};

// The configuration resolved once at start-up and only read afterwards.
// It holds the sections that the entry's gates read.
struct RuntimeConfig {
  OutputConfig output{};

  // Resolves the configuration of this process from its command line and
  // environment.
  static std::expected<RuntimeConfig, domain::RuntimeError> from_system(
      const cli::CliArgs& args);

  static std::expected<RuntimeConfig, domain::RuntimeError> resolve(
      const cli::CliArgs& args, const Environment& environment);
};

// `--output`, else `--json` or `--ndjson`, else FENWOLD_OUTPUT (trimmed,
// ASCII letters lower-cased), else human. Fails when the flags are
// combined or the variable holds another word.
std::expected<OutputFormat, domain::RuntimeError> resolve_output_format(
    const cli::CliArgs& args, const Environment& environment);

}  // namespace fenwold::runtime
