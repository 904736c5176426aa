#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>
#include <fenwold/platform/json/unit_enum.hpp>

namespace fenwold_events::profile {

// The public profile of a person, farm or service: the kind-0 metadata
// fields. Any text is accepted; the profile encoder checks the URLs.
struct FenwoldProfile {
  std::string name;
  std::optional<std::string> display_name;
  std::optional<std::string> nip05;  // NIP-05 identifier
  std::optional<std::string> about;
  std::optional<std::string> website;  // URL
  std::optional<std::string> picture;  // URL
  std::optional<std::string> banner;   // URL
  std::optional<std::string> lud06;    // LNURL-pay string
  std::optional<std::string> lud16;    // Lightning address
  std::optional<std::string> bot;      // Text, not a boolean

  friend bool operator==(const FenwoldProfile&,
                         const FenwoldProfile&) = default;
};

// What kind of party a profile stands for; no profile type is an absent
// optional, not a value of its own.
enum class FenwoldProfileType { Individual, Farm, Coop, Any, Fenwoldd };

inline constexpr std::array<std::string_view, 5> profile_type_names{
    "individual", "farm", "coop", "any", "fenwoldd"};

// The value's lower-case name: "individual", "farm", ...
constexpr std::string_view to_string(FenwoldProfileType type) {
  return profile_type_names[static_cast<std::size_t>(type)];
}

}  // namespace fenwold_events::profile

namespace fenwold::platform::json {

// `name` required; the nine others null when absent; also the array form of
// all ten values.
template <>
struct RecordSchema<fenwold_events::profile::FenwoldProfile> {
  using Profile = fenwold_events::profile::FenwoldProfile;
  static constexpr std::string_view name = "FenwoldProfile";
  static constexpr FieldList fields{
      field("name", &Profile::name),
      field("display_name", &Profile::display_name),
      field("nip05", &Profile::nip05),
      field("about", &Profile::about),
      field("website", &Profile::website),
      field("picture", &Profile::picture),
      field("banner", &Profile::banner),
      field("lud06", &Profile::lud06),
      field("lud16", &Profile::lud16),
      field("bot", &Profile::bot)};
};

// The value's name as a JSON string.
template <>
struct Codec<fenwold_events::profile::FenwoldProfileType>
    : UnitEnumCodec<fenwold_events::profile::FenwoldProfileType,
                    fenwold_events::profile::profile_type_names> {};

}  // namespace fenwold::platform::json
