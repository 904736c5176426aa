#pragma once

#include "cli/output_format.hpp"

namespace fenwold::output {

// How much human output says: quiet, normal, verbose, trace.
enum class Verbosity { Quiet, Normal, Verbose, Trace };

// How results are written, and whether a dry run was asked for.
struct OutputConfig {
  cli::OutputFormat format = cli::OutputFormat::Human;
  bool dry_run = false;
  bool color = true;
  Verbosity verbosity = Verbosity::Normal;
};

}  // namespace fenwold::output
