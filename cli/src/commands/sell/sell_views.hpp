#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "commands/listing/listing_views.hpp"
#include "fenwold/platform/json/record.hpp"

// The results of the `sell` commands: the seller's short road over the
// same listing drafts, with the offer, price and stock in words.
namespace fenwold::domain {

struct SellAddView {
  std::string state{};  // "draft_saved"
  std::string source{};
  std::string file{};
  std::optional<std::string> product_key{};
  std::optional<std::string> title{};
  std::optional<std::string> offer{};
  std::optional<std::string> price{};
  std::optional<std::string> stock{};
  std::optional<std::string> farm_name{};
  std::optional<std::string> delivery_method{};
  std::optional<std::string> location_primary{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

struct SellShowView {
  std::string state{};  // "ready"
  std::string source{};
  std::string file{};
  std::optional<std::string> product_key{};
  std::optional<std::string> title{};
  std::optional<std::string> category{};
  std::optional<std::string> offer{};
  std::optional<std::string> price{};
  std::optional<std::string> stock{};
  std::optional<std::string> delivery_method{};
  std::optional<std::string> location_primary{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

struct SellCheckView {
  std::string state{};  // "ready" or "invalid"
  std::string source{};
  std::string file{};
  bool valid = false;
  std::optional<std::string> product_key{};
  std::optional<std::string> seller_pubkey{};
  std::optional<std::string> farm_ref{};
  std::vector<ListingValidationIssueView> issues{};
  std::vector<std::string> actions{};
};

// `sell reprice` and `sell restock`.
struct SellDraftMutationView {
  std::string state{};      // "updated", or "dry_run" when nothing was written
  std::string operation{};  // "reprice" or "restock"
  std::string source{};
  std::string file{};
  std::optional<std::string> product_key{};
  std::string changed_label{};  // "Price" or "Stock"
  std::string changed_value{};
  std::vector<std::string> actions{};
};

// `sell publish`, `sell update` and `sell pause`.
struct SellMutationView {
  std::string state{};
  std::string operation{};  // "publish", "update" or "pause"
  std::string source{};
  std::string file{};
  std::optional<std::string> product_key{};
  std::string listing_addr{};
  bool dry_run = false;
  bool deduplicated = false;
  std::optional<std::string> publish_mode{};  // "runtime_bridge"
  std::optional<std::string> job_id{};
  std::optional<std::string> job_status{};
  std::optional<std::string> event_id{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::domain

namespace fenwold::platform::json {

template <>
struct RecordSchema<domain::SellAddView> {
  using View = domain::SellAddView;
  static constexpr std::string_view name = "SellAddView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("file", &View::file),
      field("product_key", &View::product_key).omit_if_absent(),
      field("title", &View::title).omit_if_absent(),
      field("offer", &View::offer).omit_if_absent(),
      field("price", &View::price).omit_if_absent(),
      field("stock", &View::stock).omit_if_absent(),
      field("farm_name", &View::farm_name).omit_if_absent(),
      field("delivery_method", &View::delivery_method).omit_if_absent(),
      field("location_primary", &View::location_primary).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

template <>
struct RecordSchema<domain::SellShowView> {
  using View = domain::SellShowView;
  static constexpr std::string_view name = "SellShowView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("file", &View::file),
      field("product_key", &View::product_key).omit_if_absent(),
      field("title", &View::title).omit_if_absent(),
      field("category", &View::category).omit_if_absent(),
      field("offer", &View::offer).omit_if_absent(),
      field("price", &View::price).omit_if_absent(),
      field("stock", &View::stock).omit_if_absent(),
      field("delivery_method", &View::delivery_method).omit_if_absent(),
      field("location_primary", &View::location_primary).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

template <>
struct RecordSchema<domain::SellCheckView> {
  using View = domain::SellCheckView;
  static constexpr std::string_view name = "SellCheckView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("file", &View::file),
      field("valid", &View::valid),
      field("product_key", &View::product_key).omit_if_absent(),
      field("seller_pubkey", &View::seller_pubkey).omit_if_absent(),
      field("farm_ref", &View::farm_ref).omit_if_absent(),
      field("issues", &View::issues).omit_if_empty(),
      field("actions", &View::actions).omit_if_empty()};
};

template <>
struct RecordSchema<domain::SellDraftMutationView> {
  using View = domain::SellDraftMutationView;
  static constexpr std::string_view name = "SellDraftMutationView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("operation", &View::operation),
      field("source", &View::source),
      field("file", &View::file),
      field("product_key", &View::product_key).omit_if_absent(),
      field("changed_label", &View::changed_label),
      field("changed_value", &View::changed_value),
      field("actions", &View::actions).omit_if_empty()};
};

template <>
struct RecordSchema<domain::SellMutationView> {
  using View = domain::SellMutationView;
  static constexpr std::string_view name = "SellMutationView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("operation", &View::operation),
      field("source", &View::source),
      field("file", &View::file),
      field("product_key", &View::product_key).omit_if_absent(),
      field("listing_addr", &View::listing_addr),
      field("dry_run", &View::dry_run),
      field("deduplicated", &View::deduplicated),
      field("publish_mode", &View::publish_mode).omit_if_absent(),
      field("job_id", &View::job_id).omit_if_absent(),
      field("job_status", &View::job_status).omit_if_absent(),
      field("event_id", &View::event_id).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

}  // namespace fenwold::platform::json
