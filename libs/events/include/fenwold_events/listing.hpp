#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fenwold/platform/json/record.hpp>
#include <fenwold_core/decimal.hpp>
#include <fenwold_core/discount.hpp>

#include "fenwold_events/farm.hpp"
#include "fenwold_events/listing_availability.hpp"
#include "fenwold_events/listing_bin.hpp"
#include "fenwold_events/listing_delivery_method.hpp"
#include "fenwold_events/listing_image.hpp"
#include "fenwold_events/listing_location.hpp"
#include "fenwold_events/listing_product.hpp"
#include "fenwold_events/plot.hpp"
#include "fenwold_events/resource_area.hpp"

// One listing of the market (kind 30402, or 30403 as a draft): a farm's
// offer of one product in one or more bins. The record checks nothing; the
// listing encoder and the seller-side rules do.
namespace fenwold_events::listing {

struct FenwoldListing {
  std::string d_tag;          // With the seller's key, names the listing
  farm::FenwoldFarmRef farm;  // The selling farm; its key is the seller's
  FenwoldListingProduct product;
  std::string primary_bin_id;  // The bin whose price is the headline price
  std::vector<FenwoldListingBin> bins;
  std::optional<resource_area::FenwoldResourceAreaRef> resource_area;
  std::optional<plot::FenwoldPlotRef> plot;
  // Absent and empty are different values and each reads back as written.
  std::optional<std::vector<fenwold_core::discount::FenwoldCoreDiscount>>
      discounts;
  std::optional<fenwold_core::decimal::FenwoldCoreDecimal> inventory_available;
  std::optional<FenwoldListingAvailability> availability;
  std::optional<FenwoldListingDeliveryMethod> delivery_method;
  std::optional<FenwoldListingLocation> location;
  std::optional<std::vector<FenwoldListingImage>> images;

  friend bool operator==(const FenwoldListing&,
                         const FenwoldListing&) = default;
};

}  // namespace fenwold_events::listing

// A missing `farm` reads as a reference with empty texts (null is a type
// error); the other optional fields read a missing key or null as absent.
// Every key is always written.
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_events::listing::FenwoldListing> {
  using Listing = fenwold_events::listing::FenwoldListing;
  static constexpr std::string_view name = "FenwoldListing";
  static constexpr FieldList fields{
      field("d_tag", &Listing::d_tag),
      field("farm", &Listing::farm).or_default(),
      field("product", &Listing::product),
      field("primary_bin_id", &Listing::primary_bin_id),
      field("bins", &Listing::bins),
      field("resource_area", &Listing::resource_area),
      field("plot", &Listing::plot),
      field("discounts", &Listing::discounts),
      field("inventory_available", &Listing::inventory_available),
      field("availability", &Listing::availability),
      field("delivery_method", &Listing::delivery_method),
      field("location", &Listing::location),
      field("images", &Listing::images)};
};
