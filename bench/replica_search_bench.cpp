// Market search of two terms through the replica's query layer (SQL text
// with JSON parameters, rows read from the statement into records) beside
// the same statement prepared, bound and stepped directly through the
// SQLite C API on the same file. Both sides make each row into the same
// record, read column by column with its type, and hand it to the same
// consumer, so the difference is the query layer alone.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "fenwold_replica_db/query.hpp"
#include "replica_bench_fixture.hpp"

namespace {

using fenwold_bench::exec_with;
using fenwold_bench::padded;

// The count and order set how often titles match: "eggs" at 0 and "free" at 6 are the two words
// searched for.
constexpr std::array<const char*, 8> words{"eggs",  "tomatoes", "honey", "apples",
                                           "cheese", "carrots", "free",  "range"};

// The count is part of the file name, so each size has its own replica, and a later call with the
// same count reuses the file already filled.
std::filesystem::path products_replica(std::size_t count) {
  return fenwold_bench::make_replica("products-" + std::to_string(count) + ".sqlite",
                                     [count](sqlite3* db) {
    for (std::size_t n = 0; n < count; ++n) {
      // The first word changes with every product and the second every eight, so pairs repeat
      // after 64. Products 6 ("free eggs") and 48 ("eggs free") of each 64 hold both terms, which
      // gives 313 rows of 10,000 and 3,125 of 100,000.
      const std::string title = std::string(words[n % words.size()]) + " " +
                                words[(n / 8) % words.size()] + " lot " + std::to_string(n);
      // The fixed texts and the keys contain neither term, so the title alone decides a match.
      exec_with(db,
                "INSERT INTO trade_product (id, created_at, updated_at, key, category, title, "
                "summary, process, lot, profile, year, qty_amt, qty_unit, qty_label, qty_avail, "
                "price_amt, price_currency, price_qty_amt, price_qty_unit, notes) VALUES (?, ?, "
                "?, ?, 'produce', ?, 'from the farm', 'p', 'l', 'pr', 2026, 12, 'each', 'dozen', "
                "5, 4.5, 'USD', 1, 'each', NULL)",
                {padded(36, '0', n), fenwold_bench::stamp, fenwold_bench::stamp,
                 "key-" + std::to_string(n), title});
    }
  });
}

// The direct benchmark spells these out again as its patterns, in this order; change both together
// or the two searches differ.
const std::vector<std::string> terms{"free", "eggs"};

using fenwold_replica_db::query::ReplicaTradeProductSummaryRow;

// What a caller does with each row found: here, only keeps it from being
// optimised away.
struct RowConsumer {
  std::size_t rows = 0;
  void operator()(ReplicaTradeProductSummaryRow&& row) {
    benchmark::DoNotOptimize(row);
    ++rows;
  }
};

void BM_ReplicaSearch(benchmark::State& state) {
  const auto path = products_replica(static_cast<std::size_t>(state.range(0)));
  auto executor = *fenwold_sql_core::SqliteExecutor::open(path);
  fenwold_replica_db::query::ReplicaSql sql(executor);
  RowConsumer consumer;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the rows of one search rather than a sum that
    // grows with the iterations.
    consumer.rows = 0;
    if (!sql.trade_product_search(terms, [&](auto&& row) { consumer(std::move(row)); })) {
      state.SkipWithError("search failed");
    }
  }
  state.counters["rows"] = static_cast<double>(consumer.rows);
}
BENCHMARK(BM_ReplicaSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The statement the query layer builds for two terms, written out.
std::string direct_statement() {
  // Five placeholders, one per searched column. COALESCE turns the NULL notes of these products
  // into empty text, so that test is false rather than NULL.
  const std::string clause =
      "(lower(tp.title) LIKE ? OR lower(tp.summary) LIKE ? OR lower(tp.category) LIKE ? OR "
      "lower(tp.key) LIKE ? OR lower(COALESCE(tp.notes, '')) LIKE ?)";
  // Grouping the locations by product leaves at most one joined row each, so the join cannot
  // repeat a product. The id settles the order of equal titles.
  return "SELECT tp.id, tp.key, tp.category, tp.title, tp.summary, tp.qty_amt, tp.qty_unit, "
         "tp.qty_label, tp.qty_avail, tp.price_amt, tp.price_currency, tp.price_qty_amt, "
         "tp.price_qty_unit, loc.location_primary FROM trade_product tp LEFT JOIN (SELECT "
         "tpl.tb_tp AS trade_product_id, MIN(COALESCE(gl.label, gl.gc_name, gl.gc_admin1_name, "
         "gl.gc_country_name, gl.d_tag)) AS location_primary FROM trade_product_location tpl "
         "JOIN gcs_location gl ON gl.id = tpl.tb_gl GROUP BY tpl.tb_tp) loc ON "
         "loc.trade_product_id = tp.id WHERE " +
         clause + " AND " + clause + " ORDER BY lower(tp.title) ASC, tp.id ASC;";
}

std::string text_column(sqlite3_stmt* statement, int column) {
  // The text is fetched before its byte count, since fetching may convert the value. The returned
  // string is a copy, because SQLite's pointer lasts only until the next step or finalize.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

template <class T, class Read>
std::optional<T> nullable_column(sqlite3_stmt* statement, int column, Read read) {
  // The type is asked before any read, because a read may convert the column and leave its type
  // undefined.
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
    return std::nullopt;
  }
  return read(statement, column);
}

// The row the statement stands on, in the columns' order.
ReplicaTradeProductSummaryRow direct_row(sqlite3_stmt* statement) {
  // The numbers are positions in the SELECT list of direct_statement, so a column added or moved
  // there must be moved here too.
  return {
      .id = text_column(statement, 0),
      .key = text_column(statement, 1),
      .category = text_column(statement, 2),
      .title = text_column(statement, 3),
      .summary = text_column(statement, 4),
      .qty_amt = sqlite3_column_int64(statement, 5),
      .qty_unit = text_column(statement, 6),
      .qty_label = nullable_column<std::string>(statement, 7, text_column),
      .qty_avail = nullable_column<std::int64_t>(statement, 8, sqlite3_column_int64),
      .price_amt = sqlite3_column_double(statement, 9),
      .price_currency = text_column(statement, 10),
      .price_qty_amt = static_cast<std::uint32_t>(sqlite3_column_int64(statement, 11)),
      .price_qty_unit = text_column(statement, 12),
      .location_primary = nullable_column<std::string>(statement, 13, text_column),
  };
}

void BM_DirectSqliteSearch(benchmark::State& state) {
  const auto path = products_replica(static_cast<std::size_t>(state.range(0)));
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const std::string sql = direct_statement();
  RowConsumer consumer;
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    // Preparing inside the loop puts parsing and planning in every timed pass; only the SQL text
    // is built beforehand.
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    // Two clauses of five placeholders make ten: 1 to 5 take the first term, 6 to 10 the second.
    for (int position = 1; position <= 10; ++position) {
      const char* pattern = position <= 5 ? "%free%" : "%eggs%";
      // The patterns are literals that outlive the statement, so SQLite need not copy them.
      sqlite3_bind_text(statement, position, pattern, -1, SQLITE_STATIC);
    }
    consumer.rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      consumer(direct_row(statement));
    }
    sqlite3_finalize(statement);
  }
  state.counters["rows"] = static_cast<double>(consumer.rows);
  sqlite3_close(db);
}
BENCHMARK(BM_DirectSqliteSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
