#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fenwold::e2e {

// The bytes of the file at `path`: "" when it cannot be opened, what was
// read when reading fails partway, and never an exception (a file of /proc
// whose process ends while it is read fails with ESRCH).
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace fenwold::e2e
