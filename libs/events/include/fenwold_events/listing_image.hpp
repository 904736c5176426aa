/*
 * Describes a listing's image by its URL and an optional pixel size, and gives both records their
 * JSON fields. Neither record checks that the URL is well formed or that the size fits the
 * picture.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>

namespace fenwold_events::listing {

struct FenwoldListingImageSize {
  std::uint32_t w = 0;  // Pixels
  std::uint32_t h = 0;  // Pixels

  friend bool operator==(const FenwoldListingImageSize&,
                         const FenwoldListingImageSize&) = default;
};

struct FenwoldListingImage {
  std::string url;
  // Absent means that no size was given, which is not equal to a present size of 0 by 0.
  std::optional<FenwoldListingImageSize> size;

  friend bool operator==(const FenwoldListingImage&,
                         const FenwoldListingImage&) = default;
};

}  // namespace fenwold_events::listing

namespace fenwold::platform::json {

// Both required, JSON integers from 0 to 4294967295.
template <>
struct RecordSchema<fenwold_events::listing::FenwoldListingImageSize> {
  using Size = fenwold_events::listing::FenwoldListingImageSize;
  static constexpr std::string_view name = "FenwoldListingImageSize";
  static constexpr FieldList fields{field("w", &Size::w),
                                    field("h", &Size::h)};
};

// The size may be left out as a whole but not in part: {"url": "a"} reads, while {"url": "a",
// "size": {"w": 640}} fails because h is required.
template <>
struct RecordSchema<fenwold_events::listing::FenwoldListingImage> {
  using Image = fenwold_events::listing::FenwoldListingImage;
  static constexpr std::string_view name = "FenwoldListingImage";
  static constexpr FieldList fields{field("url", &Image::url),
                                    field("size", &Image::size)};
};

}  // namespace fenwold::platform::json
