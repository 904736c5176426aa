#pragma once

#include <cstdint>
#include <string>

// Clock and date texts of instants given as seconds since 1970-01-01
// 00:00:00 UTC. Always UTC; the local time zone is never read.
namespace fenwold::output {

// "%H:%M:%S", e.g. "00:00:00" for 0.
std::string format_clock(std::uint64_t seconds);

// "%Y-%m-%d %H:%M:%S UTC", e.g. "1970-01-01 23:59:59 UTC" for 86399.
// The seconds are read as a signed count, so the largest values fall
// before 1970. Years outside 0 to 9999 carry a sign ("+10000-01-01",
// "-0001-12-31"); an instant outside the years -262143 to 262142 is
// written as the number of seconds instead. format_clock shares that rule.
std::string format_timestamp(std::uint64_t seconds);

}  // namespace fenwold::output
