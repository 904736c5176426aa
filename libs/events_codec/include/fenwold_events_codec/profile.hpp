#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>
#include <fenwold_events/profile.hpp>

#include "fenwold_events_codec/profile/error.hpp"
#include "fenwold_events_codec/wire.hpp"

// Turns a profile into the parts of a kind-0 (metadata) event. This is where
// a profile's URLs are checked.
namespace fenwold_events_codec::profile {

// The kind-0 metadata as it is published. The order differs from the
// profile's (`nip05` after `banner`) and there is no `bot`.
struct ProfileMetadata {
  std::optional<std::string> name;
  std::optional<std::string> display_name;
  std::optional<std::string> about;
  std::optional<std::string> website;
  std::optional<std::string> picture;
  std::optional<std::string> banner;
  std::optional<std::string> nip05;
  std::optional<std::string> lud06;
  std::optional<std::string> lud16;

  friend bool operator==(const ProfileMetadata&,
                         const ProfileMetadata&) = default;
};

// The metadata of `profile`: `name` always (empty text too), the other
// texts when present and unchanged, except `website`, `picture` and
// `banner`, which must parse as absolute URLs (URL Standard, no base) and
// are replaced by the parsed URL's serialisation. The URLs are checked in
// that order; the first that fails gives InvalidUrl with its field's name
// and the profile's text. `bot` is not carried.
std::expected<ProfileMetadata, error::ProfileEncodeError> to_metadata(
    const fenwold_events::profile::FenwoldProfile& profile);

// Exactly one tag: ["t", "fenwold:type:{type}"].
wire::TagList profile_type_tags(
    fenwold_events::profile::FenwoldProfileType type);

// Kind 0; the content is the metadata as compact JSON holding only the
// fields present, in the metadata's order; the tags are profile_type_tags
// of `type`, or none without a type. Errors of to_metadata come back
// unchanged; content that cannot be JSON text gives Json.
std::expected<wire::WireEventParts, error::ProfileEncodeError>
to_wire_parts_with_profile_type(
    const fenwold_events::profile::FenwoldProfile& profile,
    std::optional<fenwold_events::profile::FenwoldProfileType> type);

}  // namespace fenwold_events_codec::profile

// Absent fields are left out, never written as null.
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_events_codec::profile::ProfileMetadata> {
  using Metadata = fenwold_events_codec::profile::ProfileMetadata;
  static constexpr std::string_view name = "ProfileMetadata";
  static constexpr FieldList fields{
      field("name", &Metadata::name).omit_if_absent(),
      field("display_name", &Metadata::display_name).omit_if_absent(),
      field("about", &Metadata::about).omit_if_absent(),
      field("website", &Metadata::website).omit_if_absent(),
      field("picture", &Metadata::picture).omit_if_absent(),
      field("banner", &Metadata::banner).omit_if_absent(),
      field("nip05", &Metadata::nip05).omit_if_absent(),
      field("lud06", &Metadata::lud06).omit_if_absent(),
      field("lud16", &Metadata::lud16).omit_if_absent()};
};
