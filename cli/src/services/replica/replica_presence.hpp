#pragma once

#include <string_view>

#include "config/runtime_config.hpp"

namespace fenwold::services::replica {

inline constexpr std::string_view source_label = "local replica · local first";
inline constexpr std::string_view not_initialized_reason =
    "local replica database is not initialized";
inline constexpr std::string_view init_action = "fenwold local init";

// Whether the replica file's metadata can be read. Every replica command
// but `local init` treats a file it cannot examine as not initialized and
// opens nothing.
bool replica_present(const fenwold::config::LocalConfig& local);

}  // namespace fenwold::services::replica
