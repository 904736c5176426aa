#pragma once

#include "cli/value_sets.hpp"

// `setup`'s argument record, as the parser hands it over.
namespace fenwold::commands::workflow {

struct SetupArgs {
  cli::SetupRole role = cli::SetupRole::Both;
};

}  // namespace fenwold::commands::workflow
