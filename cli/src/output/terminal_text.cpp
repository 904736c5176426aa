#include "output/terminal_text.hpp"

namespace fenwold::output {

std::string one_line_value(std::string_view value) {
  std::string line;
  line.reserve(value.size());
  for (const char c : value) {
    if (c == '\n') {
      line += "\\u{a}";
    } else {
      line.push_back(c);
    }
  }
  return line;
}

}  // namespace fenwold::output
