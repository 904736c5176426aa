#pragma once

#include <optional>
#include <string_view>

namespace fenwold_log {

// Severity of a record, least severe first.
enum class Level { Trace, Debug, Info, Warn, Error };

// "trace", "debug", "info", "warn", "error".
std::string_view to_text(Level level);

}  // namespace fenwold_log
