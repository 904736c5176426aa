#include "runtime/metadata.hpp"

#include <sys/stat.h>

namespace fenwold::runtime {

bool has_metadata(const std::filesystem::path& path) {
  struct stat metadata {};
  return ::stat(path.c_str(), &metadata) == 0;
}

}  // namespace fenwold::runtime
