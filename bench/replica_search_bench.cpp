// Market search of two terms through the replica's query layer (SQL text
// with JSON parameters, rows read from the statement into records) beside
// the same statement prepared, bound and stepped directly through the
// SQLite C API on the same file.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "fenwold_replica_db/query.hpp"
#include "replica_bench_fixture.hpp"

namespace {

using fenwold_bench::exec_with;
using fenwold_bench::padded;

constexpr std::array<const char*, 8> words{"eggs",  "tomatoes", "honey", "apples",
                                           "cheese", "carrots", "free",  "range"};

std::filesystem::path products_replica(std::size_t count) {
  return fenwold_bench::make_replica("products-" + std::to_string(count) + ".sqlite",
                                     [count](sqlite3* db) {
    for (std::size_t n = 0; n < count; ++n) {
      const std::string title = std::string(words[n % words.size()]) + " " +
                                words[(n / 8) % words.size()] + " lot " + std::to_string(n);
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

const std::vector<std::string> terms{"free", "eggs"};

void BM_ReplicaSearch(benchmark::State& state) {
  const auto path = products_replica(static_cast<std::size_t>(state.range(0)));
  auto executor = *fenwold_sql_core::SqliteExecutor::open(path);
  fenwold_replica_db::query::ReplicaSql sql(executor);
  std::size_t rows = 0;
  for (auto _ : state) {
    auto found = sql.trade_product_search(terms);
    rows = found->size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReplicaSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The statement the query layer builds for two terms, written out.
std::string direct_statement() {
  const std::string clause =
      "(lower(tp.title) LIKE ? OR lower(tp.summary) LIKE ? OR lower(tp.category) LIKE ? OR "
      "lower(tp.key) LIKE ? OR lower(COALESCE(tp.notes, '')) LIKE ?)";
  return "SELECT tp.id, tp.key, tp.category, tp.title, tp.summary, tp.qty_amt, tp.qty_unit, "
         "tp.qty_label, tp.qty_avail, tp.price_amt, tp.price_currency, tp.price_qty_amt, "
         "tp.price_qty_unit, loc.location_primary FROM trade_product tp LEFT JOIN (SELECT "
         "tpl.tb_tp AS trade_product_id, MIN(COALESCE(gl.label, gl.gc_name, gl.gc_admin1_name, "
         "gl.gc_country_name, gl.d_tag)) AS location_primary FROM trade_product_location tpl "
         "JOIN gcs_location gl ON gl.id = tpl.tb_gl GROUP BY tpl.tb_tp) loc ON "
         "loc.trade_product_id = tp.id WHERE " +
         clause + " AND " + clause + " ORDER BY lower(tp.title) ASC, tp.id ASC;";
}

void BM_DirectSqliteSearch(benchmark::State& state) {
  const auto path = products_replica(static_cast<std::size_t>(state.range(0)));
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const std::string sql = direct_statement();
  std::size_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    for (int position = 1; position <= 10; ++position) {
      const char* pattern = position <= 5 ? "%free%" : "%eggs%";
      sqlite3_bind_text(statement, position, pattern, -1, SQLITE_STATIC);
    }
    rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < 14; ++column) {
        benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
      }
      ++rows;
    }
    sqlite3_finalize(statement);
  }
  state.counters["rows"] = static_cast<double>(rows);
  sqlite3_close(db);
}
BENCHMARK(BM_DirectSqliteSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
