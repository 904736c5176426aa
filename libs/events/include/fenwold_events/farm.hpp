#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fenwold/platform/json/record.hpp>

#include "fenwold_events/gcs_location.hpp"

// A farm as it is published (kind 30340) and kept in the farm configuration
// file. The records check nothing; the encoders and their callers do.
namespace fenwold_events::farm {

struct FenwoldFarmLocation {
  std::optional<std::string> primary;  // The primary location line
  std::optional<std::string> city;
  std::optional<std::string> region;
  std::optional<std::string> country;
  std::optional<resource_area::FenwoldGcsLocation> gcs;

  friend bool operator==(const FenwoldFarmLocation&,
                         const FenwoldFarmLocation&) = default;
};

struct FenwoldFarm {
  std::string d_tag;  // The farm's identifier
  std::string name;
  std::optional<std::string> about;
  std::optional<std::string> website;
  std::optional<std::string> picture;
  std::optional<std::string> banner;
  std::optional<FenwoldFarmLocation> location;
  std::optional<std::vector<std::string>> tags;  // Topic words

  friend bool operator==(const FenwoldFarm&, const FenwoldFarm&) = default;
};

// Points at a farm event by its author and d tag.
struct FenwoldFarmRef {
  std::string pubkey;
  std::string d_tag;

  friend bool operator==(const FenwoldFarmRef&,
                         const FenwoldFarmRef&) = default;
};

}  // namespace fenwold_events::farm

namespace fenwold::platform::json {

// `d_tag` and `name` required; the others null when absent.
template <>
struct RecordSchema<fenwold_events::farm::FenwoldFarm> {
  using Farm = fenwold_events::farm::FenwoldFarm;
  static constexpr std::string_view name = "FenwoldFarm";
  static constexpr FieldList fields{
      field("d_tag", &Farm::d_tag),       field("name", &Farm::name),
      field("about", &Farm::about),       field("website", &Farm::website),
      field("picture", &Farm::picture),   field("banner", &Farm::banner),
      field("location", &Farm::location), field("tags", &Farm::tags)};
};

// All five optional, null when absent.
template <>
struct RecordSchema<fenwold_events::farm::FenwoldFarmLocation> {
  using Location = fenwold_events::farm::FenwoldFarmLocation;
  static constexpr std::string_view name = "FenwoldFarmLocation";
  static constexpr FieldList fields{
      field("primary", &Location::primary), field("city", &Location::city),
      field("region", &Location::region), field("country", &Location::country),
      field("gcs", &Location::gcs)};
};

// {"pubkey": .., "d_tag": ..}, both required; also [pubkey, d_tag].
template <>
struct RecordSchema<fenwold_events::farm::FenwoldFarmRef> {
  using Ref = fenwold_events::farm::FenwoldFarmRef;
  static constexpr std::string_view name = "FenwoldFarmRef";
  static constexpr FieldList fields{field("pubkey", &Ref::pubkey),
                                    field("d_tag", &Ref::d_tag)};
};

}  // namespace fenwold::platform::json
