/*
 * Runs the fixed read queries of the replica: product lookup and search, a farm's d_tag by pubkey,
 * and the newest event time. Lookup and search share one SELECT head and one ORDER BY, and differ
 * in the conditions between them and in how rows come back, as a vector or one by one through a
 * callback. Values from callers are bound as parameters, not written into the SQL. SQL failures
 * are returned as SqlError.
 */
#include "fenwold_replica_db/query.hpp"

#include <string_view>

#include "fenwold_replica_db/direct_rows.hpp"
#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_sql_core/utils.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold_replica_db::query {
namespace json = fenwold::platform::json;
using fenwold_sql_core::SqlError;

namespace {

// The lookup statement; the search keeps its head up to and including
// "WHERE " and puts its own conditions after it.
constexpr std::string_view product_head =
    "SELECT tp.id, tp.key, tp.category, tp.title, tp.summary, tp.qty_amt, tp.qty_unit, "
    "tp.qty_label, tp.qty_avail, tp.price_amt, tp.price_currency, tp.price_qty_amt, "
    "tp.price_qty_unit, loc.location_primary FROM trade_product tp LEFT JOIN (SELECT tpl.tb_tp "
    "AS trade_product_id, MIN(COALESCE(gl.label, gl.gc_name, gl.gc_admin1_name, "
    "gl.gc_country_name, gl.d_tag)) AS location_primary FROM trade_product_location tpl JOIN "
    "gcs_location gl ON gl.id = tpl.tb_gl GROUP BY tpl.tb_tp) loc ON loc.trade_product_id = "
    "tp.id WHERE ";
constexpr std::string_view product_order = " ORDER BY lower(tp.title) ASC, tp.id ASC;";
constexpr std::string_view lookup_condition = "tp.id = ? OR tp.key = ?";
constexpr std::string_view term_condition =
    "(lower(tp.title) LIKE ? OR lower(tp.summary) LIKE ? OR lower(tp.category) LIKE ? OR "
    "lower(tp.key) LIKE ? OR lower(COALESCE(tp.notes, '')) LIKE ?)";
// Must equal the number of placeholders in term_condition, since the search binds the pattern this
// many times per term.
constexpr int columns_per_term = 5;

// Pins the length of the head, so an edit that changes its length stops the build until this
// number is changed too.
static_assert(product_head.size() == 513);

// Product rows are read straight into their records.
std::expected<std::vector<ReplicaTradeProductSummaryRow>, SqlError> product_rows(
    fenwold_sql_core::SqlExecutor& executor, std::string_view sql,
    std::vector<json::Value> binds) {
  auto params = fenwold_sql_core::utils::to_params_json(std::move(binds));
  FENWOLD_TRY(params);
  return direct_rows::query_rows<ReplicaTradeProductSummaryRow>(executor, sql, *params);
}

}  // namespace

// The key is bound twice, once per placeholder. Two rows can come back when one product's id
// equals another's key.
std::expected<std::vector<ReplicaTradeProductSummaryRow>, SqlError>
ReplicaSql::trade_product_lookup(const std::string& key) {
  std::string sql(product_head);
  sql += lookup_condition;
  sql += product_order;
  return product_rows(executor_, sql, {json::Value(key), json::Value(key)});
}

// Every term must match in at least one of the five columns, and each row goes to on_row. The
// terms "free" and "range" give two bracketed conditions joined by AND, and ten binds: five of
// "%free%", then five of "%range%".
std::expected<void, SqlError> ReplicaSql::trade_product_search(
    const std::vector<std::string>& terms,
    const std::function<void(ReplicaTradeProductSummaryRow&&)>& on_row) {
  // Without terms the head would be followed directly by ORDER BY, which is not valid SQL, so no
  // query is run and on_row is not called.
  if (terms.empty()) {
    return {};
  }
  std::string sql(product_head);
  std::vector<json::Value> binds;
  binds.reserve(terms.size() * columns_per_term);
  for (std::size_t at = 0; at < terms.size(); ++at) {
    if (at > 0) {
      sql += " AND ";
    }
    sql += term_condition;
    std::string pattern = "%";
    pattern += terms[at];
    pattern += '%';
    for (int column = 0; column < columns_per_term; ++column) {
      binds.emplace_back(pattern);
    }
  }
  sql += product_order;
  auto params = fenwold_sql_core::utils::to_params_json(std::move(binds));
  FENWOLD_TRY(params);
  return direct_rows::for_each_row<ReplicaTradeProductSummaryRow>(executor_, sql, *params,
                                                                  on_row);
}

std::expected<std::optional<std::string>, SqlError> ReplicaSql::farm_unique_d_tag_by_pubkey(
    const std::string& pubkey) {
  auto rows = models::finder::run<ReplicaFarmDTagRow>(
      executor_, "SELECT d_tag FROM farm WHERE pubkey = ? ORDER BY d_tag ASC;",
      {json::Value(pubkey)});
  FENWOLD_TRY(rows);
  // Both no farm and several farms give an empty optional; a d_tag is returned just when the
  // pubkey has exactly one farm row.
  if (rows->size() != 1) {
    return std::optional<std::string>();
  }
  return std::optional<std::string>(std::move(rows->front().d_tag));
}

std::expected<std::optional<std::uint64_t>, SqlError> ReplicaSql::nostr_event_last_created_at() {
  auto rows = models::finder::run<ReplicaEventFreshnessRow>(
      executor_,
      "SELECT MAX(last_created_at) AS last_created_at FROM nostr_event_state WHERE "
      "last_created_at IS NOT NULL",
      {});
  FENWOLD_TRY(rows);
  // MAX over no rows yields one row holding null, hence the check on the value as well. A negative
  // time must stop here, because the cast below would turn -1 into 18446744073709551615.
  if (rows->empty() || !rows->front().last_created_at || *rows->front().last_created_at < 0) {
    return std::optional<std::uint64_t>();
  }
  return std::optional<std::uint64_t>(static_cast<std::uint64_t>(*rows->front().last_created_at));
}

}  // namespace fenwold_replica_db::query
