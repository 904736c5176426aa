#pragma once

// Replica files for the replica benchmarks: migrated once, filled through
// the SQLite C API in one transaction, kept in a temporary folder for the
// run.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold_replica_db_schema/migrations.hpp"
#include "fenwold_sql_core/migrations.hpp"
#include "fenwold_sql_core/sqlite_executor.hpp"

namespace fenwold_bench {

// Removed with everything in it when the program ends.
inline const std::filesystem::path& bench_folder() {
  static const fenwold::platform::fs::testing::TempFolder folder;
  return folder.path();
}

// A migrated replica at `name` in the bench folder, filled by `fill` with a
// raw connection inside one transaction.
template <class Fill>
std::filesystem::path make_replica(const std::string& name, Fill&& fill) {
  const std::filesystem::path path = bench_folder() / name;
  if (std::filesystem::exists(path)) {
    return path;
  }
  {
    auto executor = *fenwold_sql_core::SqliteExecutor::open(path);
    (void)fenwold_sql_core::migrations::migrations_run_all_up(
        executor, fenwold_replica_db_schema::MIGRATIONS);
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  fill(db);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

// A fixed-width id or key ending in the decimal `number`.
inline std::string padded(std::size_t width, char fill, std::size_t number) {
  std::string digits = std::to_string(number);
  return std::string(width - digits.size(), fill) + digits;
}

inline void exec_with(sqlite3* db, const char* sql, std::initializer_list<std::string> values) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  int position = 1;
  for (const std::string& value : values) {
    sqlite3_bind_text(statement, position++, value.c_str(), -1, SQLITE_TRANSIENT);
  }
  sqlite3_step(statement);
  sqlite3_finalize(statement);
}

inline constexpr const char* stamp = "2026-01-01T00:00:00.000Z";

}  // namespace fenwold_bench
