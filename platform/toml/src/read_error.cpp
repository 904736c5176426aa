#include "fenwold/platform/toml/read_error.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "source_lines.hpp"

namespace fenwold::platform::toml {

std::string ReadError::message() const {
  if (position_.line == 0) {
    return reason_;
  }
  const std::string number = std::to_string(position_.line);
  const std::string gutter(number.size() + 1, ' ');
  const std::uint32_t before = position_.column > 0 ? position_.column - 1 : 0;
  const std::uint32_t line_length = character_count(excerpt_);
  const std::uint32_t room = line_length > before ? line_length - before : 0;
  const std::uint32_t carets = std::max<std::uint32_t>(1, std::min(highlight_, room));
  return fmt::format(
      "TOML parse error at line {}, column {}\n{}|\n{} | {}\n{}|{}{}\n{}",
      position_.line, position_.column, gutter, number, excerpt_, gutter,
      std::string(before + 1, ' '), std::string(carets, '^'), reason_);
}

}  // namespace fenwold::platform::toml
