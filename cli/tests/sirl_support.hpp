#pragma once

#include <filesystem>
#include <string>

namespace fenwold::testing {

// The fake `sirl` programs of tests/support/sirl (an absolute path from the
// build, since __FILE__ may be relative under a compiler cache or prefix map).
inline std::filesystem::path fake_sirl(const std::string& name) {
  return std::filesystem::path(FENWOLD_FAKE_SIRL_DIR) / name;
}

}  // namespace fenwold::testing
