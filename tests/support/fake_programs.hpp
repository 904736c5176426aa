#pragma once

#include <filesystem>
#include <string>

// The fake outside programs of tests/support/sirl and tests/support/pemb,
// each a script that answers as the real program would in one situation
// (its file name). The folders are absolute paths from the build, since
// __FILE__ may be relative under a compiler cache or prefix map.
namespace fenwold::testing {

inline std::filesystem::path fake_sirl(const std::string& name) {
  return std::filesystem::path(FENWOLD_FAKE_SIRL_DIR) / name;
}

inline std::filesystem::path fake_pemb(const std::string& name) {
  return std::filesystem::path(FENWOLD_FAKE_PEMB_DIR) / name;
}

}  // namespace fenwold::testing
