#pragma once

#include <string_view>

// The worker's log records, all under one target.
namespace ulvo::log {

inline constexpr std::string_view target = "ulvo";

void debug(std::string_view message);
void info(std::string_view message);
void warn(std::string_view message);
void error(std::string_view message);

}  // namespace ulvo::log
