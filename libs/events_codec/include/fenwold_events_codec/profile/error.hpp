#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace fenwold_events_codec::profile::error {

// Why a profile could not become a kind-0 event. Neither the URL parser's
// reason nor the JSON writer's is kept.
class ProfileEncodeError {
 public:
  struct Json {
    friend bool operator==(const Json&, const Json&) = default;
  };
  struct InvalidUrl {
    std::string_view field;  // "website", "picture" or "banner"
    std::string value;       // Exactly as the profile holds it
    friend bool operator==(const InvalidUrl&, const InvalidUrl&) = default;
  };

  using Alternative = std::variant<Json, InvalidUrl>;

  ProfileEncodeError(Json alternative) : alternative_(alternative) {}
  ProfileEncodeError(InvalidUrl alternative)
      : alternative_(std::move(alternative)) {}

  const Alternative& alternative() const { return alternative_; }

  // "failed to serialize metadata JSON" or "invalid URL for {field}: {value}".
  std::string message() const;

  // The variant's name and its data: "Json",
  // "InvalidUrl(\"website\", \"not a url\")".
  std::string debug_text() const;

  friend bool operator==(const ProfileEncodeError&,
                         const ProfileEncodeError&) = default;

 private:
  Alternative alternative_;
};

}  // namespace fenwold_events_codec::profile::error
