#pragma once

#include <filesystem>
#include <optional>

namespace fenwold::config {

// What starting logging produced, for the commands that report on it.
struct LoggingState {
  bool initialized = false;
  std::optional<std::filesystem::path> current_log_file{};
};

}  // namespace fenwold::config
