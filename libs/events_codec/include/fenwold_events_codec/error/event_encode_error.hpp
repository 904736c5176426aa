#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace fenwold_events_codec::error {

// The error of every record encoder. Field names are static texts naming the
// offending record field by a dotted path ("location.gcs.geohash").
class EventEncodeError {
 public:
  struct InvalidKind {
    std::uint32_t kind;  // The kind the encoder refused
    friend bool operator==(const InvalidKind&, const InvalidKind&) = default;
  };
  struct EmptyRequiredField {
    std::string_view field;
    friend bool operator==(const EmptyRequiredField&,
                           const EmptyRequiredField&) = default;
  };
  struct InvalidField {
    std::string_view field;
    friend bool operator==(const InvalidField&, const InvalidField&) = default;
  };
  // The JSON writer failed; its cause is not kept.
  struct Json {
    friend bool operator==(const Json&, const Json&) = default;
  };

  using Alternative =
      std::variant<InvalidKind, EmptyRequiredField, InvalidField, Json>;

  EventEncodeError(InvalidKind alternative) : alternative_(alternative) {}
  EventEncodeError(EmptyRequiredField alternative)
      : alternative_(alternative) {}
  EventEncodeError(InvalidField alternative) : alternative_(alternative) {}
  EventEncodeError(Json alternative) : alternative_(alternative) {}

  const Alternative& alternative() const { return alternative_; }

  // "invalid event kind: {}", "empty required field: {}",
  // "invalid field: {}" or "failed to serialize JSON".
  std::string message() const;

  friend bool operator==(const EventEncodeError&,
                         const EventEncodeError&) = default;

 private:
  Alternative alternative_;
};

}  // namespace fenwold_events_codec::error
