#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "error/runtime_error.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/toml/read_error.hpp"

// The listing draft: one TOML file per listing that the seller edits by
// hand and the listing and sell commands create, read and rewrite. Reading
// checks only the file's shape (tables, keys, TOML types); what the values
// mean is checked when the draft becomes a listing.
namespace fenwold::services::listing {

struct ListingDraftMeta {
  std::string d_tag{};
  std::string farm_d_tag{};
  std::string seller_pubkey{};
  friend bool operator==(const ListingDraftMeta&, const ListingDraftMeta&) = default;
};

struct ListingDraftProduct {
  std::string key{};
  std::string title{};
  std::string category{};
  std::string summary{};
  friend bool operator==(const ListingDraftProduct&, const ListingDraftProduct&) = default;
};

// The draft's one sellable bin; amounts, units and the currency as typed.
struct ListingDraftPrimaryBin {
  std::string bin_id{};
  std::string quantity_amount{};
  std::string quantity_unit{};
  std::string price_amount{};
  std::string price_currency{};
  std::string price_per_amount{};
  std::string price_per_unit{};
  std::string label{};  // a missing key reads as empty; empty is not written
  friend bool operator==(const ListingDraftPrimaryBin&, const ListingDraftPrimaryBin&) = default;
};

struct ListingDraftInventory {
  std::string available{};
  friend bool operator==(const ListingDraftInventory&, const ListingDraftInventory&) = default;
};

// Empty texts and unset bounds are left out of the file.
struct ListingDraftAvailability {
  std::string kind{};  // "status", "window" or empty
  std::string status{};
  std::optional<std::uint64_t> start{};
  std::optional<std::uint64_t> end{};
  friend bool operator==(const ListingDraftAvailability&,
                         const ListingDraftAvailability&) = default;
};

struct ListingDraftDelivery {
  std::string method{};
  friend bool operator==(const ListingDraftDelivery&, const ListingDraftDelivery&) = default;
};

// A set but empty city, region or country is written and reads back set.
struct ListingDraftLocation {
  std::string primary{};
  std::optional<std::string> city{};
  std::optional<std::string> region{};
  std::optional<std::string> country{};
  friend bool operator==(const ListingDraftLocation&, const ListingDraftLocation&) = default;
};

struct ListingDraftDocument {
  std::uint32_t version = 0;
  std::string kind{};
  ListingDraftMeta listing{};
  ListingDraftProduct product{};
  ListingDraftPrimaryBin primary_bin{};
  ListingDraftInventory inventory{};
  ListingDraftAvailability availability{};
  ListingDraftDelivery delivery{};
  ListingDraftLocation location{};
  friend bool operator==(const ListingDraftDocument&, const ListingDraftDocument&) = default;
};

// The three comment lines and the empty line every written draft opens with.
inline constexpr std::string_view listing_draft_header =
    "# fenwold listing draft v1\n"
    "# this scaffold applies selected farm defaults and provided product inputs when available\n"
    "# review any remaining empty fields, then run `fenwold listing validate <file>`\n"
    "\n";

// The draft in `text` under the reading rules: unknown keys refused in
// every table, required keys and TOML types checked, values untouched.
std::expected<ListingDraftDocument, platform::toml::ReadError> parse_listing_draft(
    std::string_view text);

// The whole file at `path` as UTF-8 text; any failure is `RuntimeError::Io`.
std::expected<std::string, error::RuntimeError> read_draft_text(const std::filesystem::path& path);

// The draft at `path`: `RuntimeError::Io` when it cannot be read,
// "failed to parse listing draft {path}: {report}" when it is no draft.
std::expected<ListingDraftDocument, error::RuntimeError> read_listing_draft(
    const std::filesystem::path& path);

// The file text of `draft`: the header, then the fixed layout.
std::expected<std::string, error::RuntimeError> render_listing_draft(
    const ListingDraftDocument& draft);

// Stores `draft` at `path`, creating missing parent folders. Without
// `overwrite` the file is created only where nothing is (a dangling link
// counts as something): "listing draft output {path} already exists"
// otherwise, with nothing changed. With `overwrite` the file is replaced
// whole through a temporary sibling and keeps its mode, so a failed write
// leaves the previous draft as it was.
std::expected<void, error::RuntimeError> write_listing_draft(const std::filesystem::path& path,
                                                              const ListingDraftDocument& draft,
                                                              bool overwrite);

}  // namespace fenwold::services::listing

namespace fenwold::platform::json {

template <>
struct RecordSchema<services::listing::ListingDraftMeta> {
  using Table = services::listing::ListingDraftMeta;
  static constexpr std::string_view name = "ListingDraftMeta";
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("d_tag", &Table::d_tag),
                                    field("farm_d_tag", &Table::farm_d_tag),
                                    field("seller_pubkey", &Table::seller_pubkey)};
};

template <>
struct RecordSchema<services::listing::ListingDraftProduct> {
  using Table = services::listing::ListingDraftProduct;
  static constexpr std::string_view name = "ListingDraftProduct";
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("key", &Table::key), field("title", &Table::title),
                                    field("category", &Table::category),
                                    field("summary", &Table::summary)};
};

template <>
struct RecordSchema<services::listing::ListingDraftPrimaryBin> {
  using Table = services::listing::ListingDraftPrimaryBin;
  static constexpr std::string_view name = "ListingDraftPrimaryBin";
  static constexpr bool closed = true;
  static constexpr FieldList fields{
      field("bin_id", &Table::bin_id),
      field("quantity_amount", &Table::quantity_amount),
      field("quantity_unit", &Table::quantity_unit),
      field("price_amount", &Table::price_amount),
      field("price_currency", &Table::price_currency),
      field("price_per_amount", &Table::price_per_amount),
      field("price_per_unit", &Table::price_per_unit),
      field("label", &Table::label).or_default().omit_if_empty()};
};

template <>
struct RecordSchema<services::listing::ListingDraftInventory> {
  using Table = services::listing::ListingDraftInventory;
  static constexpr std::string_view name = "ListingDraftInventory";
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("available", &Table::available)};
};

template <>
struct RecordSchema<services::listing::ListingDraftAvailability> {
  using Table = services::listing::ListingDraftAvailability;
  static constexpr std::string_view name = "ListingDraftAvailability";
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("kind", &Table::kind).or_default().omit_if_empty(),
                                    field("status", &Table::status).or_default().omit_if_empty(),
                                    field("start", &Table::start).omit_if_absent(),
                                    field("end", &Table::end).omit_if_absent()};
};

template <>
struct RecordSchema<services::listing::ListingDraftDelivery> {
  using Table = services::listing::ListingDraftDelivery;
  static constexpr std::string_view name = "ListingDraftDelivery";
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("method", &Table::method)};
};

template <>
struct RecordSchema<services::listing::ListingDraftLocation> {
  using Table = services::listing::ListingDraftLocation;
  static constexpr std::string_view name = "ListingDraftLocation";
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("primary", &Table::primary),
                                    field("city", &Table::city).omit_if_absent(),
                                    field("region", &Table::region).omit_if_absent(),
                                    field("country", &Table::country).omit_if_absent()};
};

template <>
struct RecordSchema<services::listing::ListingDraftDocument> {
  using Draft = services::listing::ListingDraftDocument;
  static constexpr std::string_view name = "ListingDraftDocument";
  static constexpr bool closed = true;
  static constexpr FieldList fields{
      field("version", &Draft::version),         field("kind", &Draft::kind),
      field("listing", &Draft::listing),         field("product", &Draft::product),
      field("primary_bin", &Draft::primary_bin), field("inventory", &Draft::inventory),
      field("availability", &Draft::availability), field("delivery", &Draft::delivery),
      field("location", &Draft::location)};
};

}  // namespace fenwold::platform::json
