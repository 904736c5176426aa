#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "fenwold/platform/json/record.hpp"
#include "fenwold_events/farm.hpp"
#include "fenwold_events/listing_location.hpp"
#include "fenwold_events/profile.hpp"

// The seller's farm draft, "farm.toml": which account sells, the farm's
// profile and record as they will be published, the defaults new listings
// take, and what was last published. Texts are kept exactly as written;
// the checks trim, the document never is.
namespace fenwold::services::farm {

// Which of the two farm files a document belongs to.
enum class FarmConfigScope : std::uint8_t { User, Workspace };

inline constexpr std::array<std::string_view, 2> farm_config_scope_names{"user", "workspace"};

// "user" or "workspace".
constexpr std::string_view to_string(FarmConfigScope scope) {
  return farm_config_scope_names[static_cast<std::size_t>(scope)];
}

struct FarmConfigSelection {
  FarmConfigScope scope = FarmConfigScope::User;  // The file the document belongs to
  std::string account;                            // A local account's id
  std::string farm_d_tag;

  friend bool operator==(const FarmConfigSelection&, const FarmConfigSelection&) = default;
};

struct FarmListingDefaults {
  std::string delivery_method;  // May be blank while the farm is incomplete
  fenwold_events::listing::FenwoldListingLocation location{};

  friend bool operator==(const FarmListingDefaults&, const FarmListingDefaults&) = default;
};

struct FarmPublicationStatus {
  std::optional<std::string> profile_event_id{};
  std::optional<std::string> farm_event_id{};
  std::optional<std::uint64_t> profile_published_at{};  // Unix seconds
  std::optional<std::uint64_t> farm_published_at{};     // Unix seconds

  friend bool operator==(const FarmPublicationStatus&, const FarmPublicationStatus&) = default;
};

struct FarmConfigDocument {
  std::uint32_t version = 1;  // Only 1 passes validation
  FarmConfigSelection selection{};
  fenwold_events::profile::FenwoldProfile profile{};
  fenwold_events::farm::FenwoldFarm farm{};
  FarmListingDefaults listing_defaults{};
  FarmPublicationStatus publication{};  // All unset when the table is absent

  friend bool operator==(const FarmConfigDocument&, const FarmConfigDocument&) = default;
};

// A document as loaded: validated against `scope`, from `path` (as
// config_path computed it, not canonicalised).
// The farm file a command works on: its scope and path, resolved once and
// then taken by the lock, the load and the write.
struct FarmConfigFile {
  FarmConfigScope scope = FarmConfigScope::User;
  std::filesystem::path path;  // existing or not
};

struct ResolvedFarmConfig {
  FarmConfigDocument document;
  FarmConfigFile file;
};

// One readiness gap, in the order they are reported.
enum class FarmMissingField : std::uint8_t {
  Name = 0,
  PrimaryLocation = 1,
  DeliveryMethod = 2,
  Country = 3,
};

}  // namespace fenwold::services::farm

namespace fenwold::platform::json {

// "user" or "workspace", also as a table whose only key is one of them;
// any other kind of value fails with "expected enum FarmConfigScope".
template <>
struct Codec<services::farm::FarmConfigScope> {
  static Value write(services::farm::FarmConfigScope scope);
  static std::expected<services::farm::FarmConfigScope, DecodeError> read(const Value& value);
};

template <>
struct RecordSchema<services::farm::FarmConfigSelection> {
  using Selection = services::farm::FarmConfigSelection;
  static constexpr std::string_view name = "FarmConfigSelection";
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("scope", &Selection::scope),
                                    field("account", &Selection::account),
                                    field("farm_d_tag", &Selection::farm_d_tag)};
};

template <>
struct RecordSchema<services::farm::FarmListingDefaults> {
  using Defaults = services::farm::FarmListingDefaults;
  static constexpr std::string_view name = "FarmListingDefaults";
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("delivery_method", &Defaults::delivery_method),
                                    field("location", &Defaults::location)};
};

template <>
struct RecordSchema<services::farm::FarmPublicationStatus> {
  using Publication = services::farm::FarmPublicationStatus;
  static constexpr std::string_view name = "FarmPublicationStatus";
  static constexpr bool closed = true;
  static constexpr FieldList fields{
      field("profile_event_id", &Publication::profile_event_id),
      field("farm_event_id", &Publication::farm_event_id),
      field("profile_published_at", &Publication::profile_published_at),
      field("farm_published_at", &Publication::farm_published_at)};
};

template <>
struct RecordSchema<services::farm::FarmConfigDocument> {
  using Document = services::farm::FarmConfigDocument;
  static constexpr std::string_view name = "FarmConfigDocument";
  static constexpr bool closed = true;
  static constexpr FieldList fields{
      field("version", &Document::version),
      field("selection", &Document::selection),
      field("profile", &Document::profile),
      field("farm", &Document::farm),
      field("listing_defaults", &Document::listing_defaults),
      field("publication", &Document::publication).or_default()};
};

}  // namespace fenwold::platform::json
