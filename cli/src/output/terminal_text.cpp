#include "output/terminal_text.hpp"

#include <new>

namespace fenwold::output {

Rendered append_one_line_value(OutputBuffer& buffer, std::string_view value) {
  for (std::size_t end = value.find('\n'); end != std::string_view::npos;
       end = value.find('\n')) {
    Rendered step = buffer.append(value.substr(0, end));
    if (step) step = buffer.append("\\u{a}");
    if (!step) {
      return step;
    }
    value.remove_prefix(end + 1);
  }
  return buffer.append(value);
}

std::string one_line_value(std::string_view value) {
  OutputBuffer line;
  if (!append_one_line_value(line, value)) {
    throw std::bad_alloc();  // The buffer's only failure
  }
  return line.take();
}

}  // namespace fenwold::output
