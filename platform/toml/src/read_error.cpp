#include "fenwold/platform/toml/read_error.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "fenwold/platform/text/excerpt.hpp"

namespace fenwold::platform::toml {

std::string ReadError::message() const {
  if (position_.line == 0) {
    return reason_;
  }
  const std::string number = std::to_string(position_.line);
  const std::string gutter(number.size() + 1, ' ');
  const text::Excerpt shown =
      text::excerpt_around(excerpt_, position_.column > 0 ? position_.column - 1 : 0);
  const std::size_t carets =
      std::max<std::size_t>(1, std::min<std::size_t>(highlight_, shown.marked_room));
  return fmt::format("TOML parse error at line {}, column {}\n{}|\n{} | {}\n{}|{}{}\n{}\n",
                     position_.line, position_.column, gutter, number, shown.text, gutter,
                     std::string(shown.column + 1, ' '), std::string(carets, '^'), reason_);
}

}  // namespace fenwold::platform::toml
