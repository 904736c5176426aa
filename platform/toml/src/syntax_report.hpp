#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fenwold::platform::toml {

// What toml11 reports about text it cannot read, taken from its message.
// toml11 puts the precise place only into the message text (the location
// of the exception is often where the statement began), so this reads the
// last place the message marks: the second definition of a repeated key,
// the end of an unclosed array.
struct SyntaxReport {
  std::string reason;  // The cause without toml11's function name
  std::uint32_t line = 0;           // 0 when the message marks no place
  std::size_t byte_offset = 0;      // Bytes before the mark on its line
  std::size_t length = 1;           // Bytes the mark spans
};

SyntaxReport read_syntax_report(std::string_view message);

}  // namespace fenwold::platform::toml
