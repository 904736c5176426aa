#pragma once

#include <functional>
#include <map>
#include <string>

namespace fenwold::config {

// Variables read from the env file, by name; empty without an env file.
using EnvFileValues = std::map<std::string, std::string, std::less<>>;

}  // namespace fenwold::config
