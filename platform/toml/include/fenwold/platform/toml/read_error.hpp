#pragma once

#include <cstdint>
#include <string>

#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::toml {

// Why a TOML document could not be read (a syntax error, or a value the
// schema refused), where, and the source line it is about.
class ReadError {
 public:
  // `position` is the 1-based line and character column where the offending
  // key or value starts, {0, 0} when unknown; `excerpt` is that line's text
  // and `highlight` the number of characters to mark from the column.
  ReadError(std::string reason, json::Position position, std::string excerpt,
            std::uint32_t highlight)
      : reason_(std::move(reason)),
        position_(position),
        excerpt_(std::move(excerpt)),
        highlight_(highlight) {}

  // The cause alone, such as "missing field `target`".
  const std::string& reason() const { return reason_; }
  json::Position position() const { return position_; }

  // The report, in lines each ended by "\n":
  //   TOML parse error at line {line}, column {column}
  //     |
  //   {line} | {excerpt: at most ~120 characters around the column, "…" at a cut}
  //     |     ^^^
  //   {reason, a line feed in it written "\u{a}"}
  // The marker stands under the column, at least one `^` and no further
  // than the end of the line. Without a position the report is the reason.
  std::string message() const;

  friend bool operator==(const ReadError&, const ReadError&) = default;

 private:
  std::string reason_;
  json::Position position_;
  std::string excerpt_;
  std::uint32_t highlight_;
};

}  // namespace fenwold::platform::toml
