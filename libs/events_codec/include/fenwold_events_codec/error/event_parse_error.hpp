#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fenwold_events_codec/error/integer_parse_failure.hpp"

namespace fenwold_events_codec::error {

// The decode error of the codecs. Tag names, value names and the expected
// kinds are static texts.
class EventParseError {
 public:
  struct MissingTag {
    std::string_view tag;
    friend bool operator==(const MissingTag&, const MissingTag&) = default;
  };
  struct InvalidTagStructure {
    std::string_view tag;
    friend bool operator==(const InvalidTagStructure&,
                           const InvalidTagStructure&) = default;
  };
  struct InvalidKind {
    std::uint32_t found;
    std::string_view expected;  // The accepted kinds, as text
    friend bool operator==(const InvalidKind&, const InvalidKind&) = default;
  };
  struct InvalidNumber {
    std::string_view name;
    IntegerParseFailure failure;
    friend bool operator==(const InvalidNumber&,
                           const InvalidNumber&) = default;
  };
  struct InvalidJson {
    std::string_view name;
    friend bool operator==(const InvalidJson&, const InvalidJson&) = default;
  };

  using Alternative = std::variant<MissingTag, InvalidTagStructure, InvalidKind,
                                   InvalidNumber, InvalidJson>;

  EventParseError(MissingTag alternative) : alternative_(alternative) {}
  EventParseError(InvalidTagStructure alternative)
      : alternative_(alternative) {}
  EventParseError(InvalidKind alternative) : alternative_(alternative) {}
  EventParseError(InvalidNumber alternative) : alternative_(alternative) {}
  EventParseError(InvalidJson alternative) : alternative_(alternative) {}

  const Alternative& alternative() const { return alternative_; }

  // "missing tag: {}", "invalid tag structure for '{}'",
  // "invalid kind {} (expected {})", "invalid number in '{}': {}" or
  // "invalid JSON in '{}'".
  std::string message() const;

  friend bool operator==(const EventParseError&,
                         const EventParseError&) = default;

 private:
  Alternative alternative_;
};

}  // namespace fenwold_events_codec::error
