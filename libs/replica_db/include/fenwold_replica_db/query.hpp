#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold_sql_core/sql_error.hpp"
#include "fenwold_sql_core/sql_executor.hpp"

namespace fenwold_replica_db::query {

// One product with its primary location label.
struct ReplicaTradeProductSummaryRow {
  std::string id;
  std::string key;
  std::string category;
  std::string title;
  std::string summary;
  std::int64_t qty_amt = 0;
  std::string qty_unit;
  std::optional<std::string> qty_label;
  std::optional<std::int64_t> qty_avail;
  double price_amt = 0;
  std::string price_currency;
  std::uint32_t price_qty_amt = 0;
  std::string price_qty_unit;
  std::optional<std::string> location_primary;

  friend bool operator==(const ReplicaTradeProductSummaryRow&,
                         const ReplicaTradeProductSummaryRow&) = default;
};

struct ReplicaFarmDTagRow {
  std::string d_tag;
};

struct ReplicaEventFreshnessRow {
  std::optional<std::int64_t> last_created_at;
};

// The fixed read queries of the replica over one borrowed executor.
class ReplicaSql {
 public:
  explicit ReplicaSql(fenwold_sql_core::SqlExecutor& executor) : executor_(executor) {}

  // Products whose id or key equals `key` exactly, by lower-cased title then id.
  std::expected<std::vector<ReplicaTradeProductSummaryRow>, fenwold_sql_core::SqlError>
  trade_product_lookup(const std::string& key);

  // Products matching every term in at least one of title, summary,
  // category, key and notes, by lower-cased title then id. The columns are
  // lower-cased, so the terms must come lower-cased; each is wrapped in
  // "%": "%" and "_" inside it act as wildcards. No terms: no rows, no statement. The rows can be many, so
  // each is handed to `on_row` as it is read and none is kept; on a
  // failure the rows handed over so far are to be dropped.
  std::expected<void, fenwold_sql_core::SqlError> trade_product_search(
      const std::vector<std::string>& terms,
      const std::function<void(ReplicaTradeProductSummaryRow&&)>& on_row);

  // The d tag of the only farm of `pubkey`; none for no farm or several.
  std::expected<std::optional<std::string>, fenwold_sql_core::SqlError>
  farm_unique_d_tag_by_pubkey(const std::string& pubkey);

  // The newest recorded event time; none for no (or a negative) time.
  std::expected<std::optional<std::uint64_t>, fenwold_sql_core::SqlError>
  nostr_event_last_created_at();

 private:
  fenwold_sql_core::SqlExecutor& executor_;
};

}  // namespace fenwold_replica_db::query

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db::query::ReplicaTradeProductSummaryRow> {
  using Row = fenwold_replica_db::query::ReplicaTradeProductSummaryRow;
  static constexpr std::string_view name = "ReplicaTradeProductSummaryRow";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("key", &Row::key),
      field("category", &Row::category),
      field("title", &Row::title),
      field("summary", &Row::summary),
      field("qty_amt", &Row::qty_amt),
      field("qty_unit", &Row::qty_unit),
      field("qty_label", &Row::qty_label),
      field("qty_avail", &Row::qty_avail),
      field("price_amt", &Row::price_amt),
      field("price_currency", &Row::price_currency),
      field("price_qty_amt", &Row::price_qty_amt),
      field("price_qty_unit", &Row::price_qty_unit),
      field("location_primary", &Row::location_primary)};
};

template <>
struct RecordSchema<fenwold_replica_db::query::ReplicaFarmDTagRow> {
  using Row = fenwold_replica_db::query::ReplicaFarmDTagRow;
  static constexpr std::string_view name = "ReplicaFarmDTagRow";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("d_tag", &Row::d_tag)};
};

template <>
struct RecordSchema<fenwold_replica_db::query::ReplicaEventFreshnessRow> {
  using Row = fenwold_replica_db::query::ReplicaEventFreshnessRow;
  static constexpr std::string_view name = "ReplicaEventFreshnessRow";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("last_created_at", &Row::last_created_at)};
};

}  // namespace fenwold::platform::json
