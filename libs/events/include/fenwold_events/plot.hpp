#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fenwold/platform/json/record.hpp>

#include "fenwold_events/farm.hpp"
#include "fenwold_events/gcs_location.hpp"

// A plot of a farm, built by the local replica and published as kind 30350.
// Plots are only written; the JSON reading the schema allows is unused.
namespace fenwold_events::plot {

struct FenwoldPlotLocation {
  std::optional<std::string> primary;
  std::optional<std::string> city;
  std::optional<std::string> region;
  std::optional<std::string> country;
  resource_area::FenwoldGcsLocation gcs;  // Always present

  friend bool operator==(const FenwoldPlotLocation&,
                         const FenwoldPlotLocation&) = default;
};

struct FenwoldPlot {
  std::string d_tag;          // The plot's identifier
  farm::FenwoldFarmRef farm;  // The farm the plot belongs to
  std::string name;
  std::optional<std::string> about;
  std::optional<FenwoldPlotLocation> location;
  std::optional<std::vector<std::string>> tags;  // Topic words

  friend bool operator==(const FenwoldPlot&, const FenwoldPlot&) = default;
};

// Points at a plot event by its author and d tag.
struct FenwoldPlotRef {
  std::string pubkey;
  std::string d_tag;

  friend bool operator==(const FenwoldPlotRef&,
                         const FenwoldPlotRef&) = default;
};

}  // namespace fenwold_events::plot

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_events::plot::FenwoldPlot> {
  using Plot = fenwold_events::plot::FenwoldPlot;
  static constexpr std::string_view name = "FenwoldPlot";
  static constexpr FieldList fields{
      field("d_tag", &Plot::d_tag),       field("farm", &Plot::farm),
      field("name", &Plot::name),         field("about", &Plot::about),
      field("location", &Plot::location), field("tags", &Plot::tags)};
};

template <>
struct RecordSchema<fenwold_events::plot::FenwoldPlotLocation> {
  using Location = fenwold_events::plot::FenwoldPlotLocation;
  static constexpr std::string_view name = "FenwoldPlotLocation";
  static constexpr FieldList fields{
      field("primary", &Location::primary), field("city", &Location::city),
      field("region", &Location::region), field("country", &Location::country),
      field("gcs", &Location::gcs)};
};

// {"pubkey": .., "d_tag": ..}, both required; also [pubkey, d_tag].
template <>
struct RecordSchema<fenwold_events::plot::FenwoldPlotRef> {
  using Ref = fenwold_events::plot::FenwoldPlotRef;
  static constexpr std::string_view name = "FenwoldPlotRef";
  static constexpr FieldList fields{field("pubkey", &Ref::pubkey),
                                    field("d_tag", &Ref::d_tag)};
};

}  // namespace fenwold::platform::json
