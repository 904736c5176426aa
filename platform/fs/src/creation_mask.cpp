#include "fenwold/platform/fs/creation_mask.hpp"

#include <sys/stat.h>

namespace fenwold::platform::fs {

void deny_others_write_to_new_files() {
  // umask(2) can only be read by setting it.
  const mode_t started_with = ::umask(S_IWGRP | S_IWOTH);
  ::umask(started_with | S_IWGRP | S_IWOTH);
}

}  // namespace fenwold::platform::fs
