#include "fenwold/platform/json/read_error.hpp"

#include <fmt/format.h>

namespace fenwold::platform::json {

std::string ReadError::message() const {
  return fmt::format("{} at line {} column {}", reason_, position_.line,
                     position_.column);
}

}  // namespace fenwold::platform::json
