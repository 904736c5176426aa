#pragma once

#include "cli/value_sets.hpp"

// `setup`'s argument record, as the parser hands it over.
namespace fenwold::cli {

struct SetupArgs {
  SetupRole role = SetupRole::Both;
};

}  // namespace fenwold::cli
