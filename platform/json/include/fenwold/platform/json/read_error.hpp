#pragma once

#include <string>

#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// Why JSON text could not be read (a syntax error, or a value the schema
// refused) and where.
class ReadError {
 public:
  ReadError(std::string reason, Position position)
      : reason_(std::move(reason)), position_(position) {}

  // The text without the position, such as "expected `:`".
  const std::string& reason() const { return reason_; }
  Position position() const { return position_; }
  // "{reason} at line {line} column {column}".
  std::string message() const;

  friend bool operator==(const ReadError&, const ReadError&) = default;

 private:
  std::string reason_;
  Position position_;
};

}  // namespace fenwold::platform::json
