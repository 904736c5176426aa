#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>

namespace fenwold_events::listing {

// What a listing sells. Every text becomes a tag of the same name.
struct FenwoldListingProduct {
  std::string key;                     // Short machine key
  std::string title;                   // Product name
  std::string category;                // Product type
  std::optional<std::string> summary;  // Description
  std::optional<std::string> process;
  std::optional<std::string> lot;
  std::optional<std::string> location;  // Free text, not the listing's place
  std::optional<std::string> profile;
  std::optional<std::string> year;  // Text, never a number

  friend bool operator==(const FenwoldListingProduct&,
                         const FenwoldListingProduct&) = default;
};

}  // namespace fenwold_events::listing

template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_events::listing::FenwoldListingProduct> {
  using Product = fenwold_events::listing::FenwoldListingProduct;
  static constexpr std::string_view name = "FenwoldListingProduct";
  static constexpr FieldList fields{field("key", &Product::key),
                                    field("title", &Product::title),
                                    field("category", &Product::category),
                                    field("summary", &Product::summary),
                                    field("process", &Product::process),
                                    field("lot", &Product::lot),
                                    field("location", &Product::location),
                                    field("profile", &Product::profile),
                                    field("year", &Product::year)};
};
