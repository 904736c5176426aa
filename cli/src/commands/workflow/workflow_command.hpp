#pragma once

#include "cli/value_sets.hpp"

// `setup`'s and `status`'s argument records, as the parser hands them over.
namespace fenwold::commands::workflow {

struct SetupArgs {
  cli::SetupRole role = cli::SetupRole::Both;
};

struct StatusArgs {};

}  // namespace fenwold::commands::workflow
