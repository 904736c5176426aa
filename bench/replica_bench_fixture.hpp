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

// Where `fenwold` finds its replica under a HOME.
inline std::filesystem::path replica_under(const std::filesystem::path& home) {
  return home / ".fenwold/data/apps/cli/replica/replica.sqlite";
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

// A d tag: 22 base64url characters ending in 'A'.
inline std::string d_tag(char kind, std::size_t n) { return kind + padded(20, 'B', n) + "A"; }

// A replica at `name` of `farms` farms, each with two plots, two tags, an
// owner, a claim, a located link and two profiles.
inline std::filesystem::path make_farms_replica(const std::string& name, std::size_t farms) {
  return make_replica(name, [farms](sqlite3* db) {
    for (std::size_t n = 0; n < farms; ++n) {
      const std::string farm = padded(36, 'f', n);
      const std::string pubkey = padded(64, 'a', n);
      const std::string member = padded(64, 'b', n);
      const std::string location = padded(36, 'l', n);
      exec_with(db, "INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name, "
                    "location_city) VALUES (?, ?, ?, ?, ?, 'Farm', 'Town')",
                {farm, stamp, stamp, d_tag('f', n), pubkey});
      exec_with(db, "INSERT INTO gcs_location (id, created_at, updated_at, d_tag, lat, lng, "
                    "geohash, point, polygon) VALUES (?, ?, ?, 'd', 45.1, 7.2, 'u0', '', '')",
                {location, stamp, stamp});
      exec_with(db, "INSERT INTO farm_gcs_location VALUES (?, ?, ?, ?, ?, 'primary')",
                {padded(36, 'g', n), stamp, stamp, farm, location});
      for (const char* tag : {"veg", "eggs"}) {
        exec_with(db, "INSERT INTO farm_tag VALUES (?, ?, ?, ?, ?)",
                  {padded(36, tag[0], n), stamp, stamp, farm, tag});
      }
      for (std::size_t plot = 0; plot < 2; ++plot) {
        exec_with(db, "INSERT INTO plot (id, created_at, updated_at, d_tag, farm_id, name) "
                      "VALUES (?, ?, ?, ?, ?, 'Plot')",
                  {padded(36, plot == 0 ? 'p' : 'q', n), stamp, stamp,
                   d_tag(plot == 0 ? 'p' : 'q', n), farm});
      }
      exec_with(db, "INSERT INTO farm_member VALUES (?, ?, ?, ?, ?, 'owner')",
                {padded(36, 'm', n), stamp, stamp, farm, member});
      exec_with(db, "INSERT INTO farm_member_claim VALUES (?, ?, ?, ?, ?)",
                {padded(36, 'c', n), stamp, stamp, member, pubkey});
      for (const std::string& key : {pubkey, member}) {
        exec_with(db, "INSERT INTO nostr_profile (id, created_at, updated_at, public_key, "
                      "profile_type, name) VALUES (?, ?, ?, ?, 'farm', 'Name')",
                  {padded(36, key == pubkey ? 'r' : 's', n), stamp, stamp, key});
      }
    }
  });
}

}  // namespace fenwold_bench
