#pragma once

#include <filesystem>
#include <string>

namespace fenwold::testing {

// The fake `sirl` programs of tests/support/sirl.
inline std::filesystem::path fake_sirl(const std::string& name) {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "tests" /
         "support" / "sirl" / name;
}

}  // namespace fenwold::testing
