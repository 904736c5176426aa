/*
 * Builds a suggested command line from fixed words, copied unquoted, followed by a space and one
 * shell word per value.
 */
#include "output/suggested_command.hpp"

#include "fenwold/platform/text/shell_word.hpp"

namespace fenwold::output {

std::string suggested_command(std::string_view words,
                              std::initializer_list<std::string_view> values) {
  std::string line(words);
  for (const std::string_view value : values) {
    line += ' ';
    line += platform::text::shell_word(value);
  }
  return line;
}

}  // namespace fenwold::output
