#include "commands/local/replica_presence.hpp"

#include <sys/stat.h>

namespace fenwold::runtime::local {

bool replica_present(const LocalConfig& local) {
  struct stat status {};
  return ::stat(local.replica_db_path.c_str(), &status) == 0;
}

}  // namespace fenwold::runtime::local
