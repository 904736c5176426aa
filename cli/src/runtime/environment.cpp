#include "runtime/environment.hpp"

#include <cstdlib>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::runtime {

std::optional<std::string> SystemEnvironment::var(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr || !platform::text::is_valid_utf8(value)) {
    return std::nullopt;
  }
  return std::string(value);
}

}  // namespace fenwold::runtime
