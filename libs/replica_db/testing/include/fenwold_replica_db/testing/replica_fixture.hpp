/*
 * Gives each test a private, already migrated SQLite file with an open connection, plus helpers
 * that insert rows. The first fixture built in a program creates the template by running the
 * migrations; each fixture then copies that file into its own folder and opens the copy. Tests can
 * therefore change schema and rows without affecting one another.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold/platform/json/json.hpp"
#include "fenwold_replica_db_schema/migrations.hpp"
#include "fenwold_sql_core/sqlite_executor.hpp"

namespace fenwold_replica_db::testing {

// A migrated replica in a fresh folder. Migrating costs one synced
// transaction per migration, so the file is migrated once per test program
// and copied for each test.
class ReplicaFixture : public ::testing::Test {
 protected:
  ReplicaFixture() : path_(folder_.path() / "replica.sqlite") {
    // The copy has to come before the open, so that the connection finds the migrated schema.
    std::filesystem::copy_file(migrated_template(), path_);
    executor_.emplace(*fenwold_sql_core::SqliteExecutor::open(path_));
  }

  fenwold_sql_core::SqliteExecutor& executor() { return *executor_; }
  const std::filesystem::path& path() const { return path_; }

  // Runs a statement that must succeed; params as JSON array text.
  void run(std::string_view sql, std::string_view params = "[]") {
    auto outcome = executor_->exec(sql, params);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(outcome.has_value()) << sql << ": " << outcome.error().message();
  }

  // A 36-character row id ending in `tag`.
  static std::string id(std::string_view tag) {
    // The tag may have at most 36 characters, since the unsigned subtraction would wrap for a
    // longer one. id("1") is 35 zeros followed by "1".
    std::string text(36 - tag.size(), '0');
    return text + std::string(tag);
  }
  // A 64-character key ending in `tag`.
  static std::string key(std::string_view tag) {
    std::string text(64 - tag.size(), 'a');
    return text + std::string(tag);
  }
  static constexpr std::string_view stamp = "2026-01-01T00:00:00.000Z";

  void add_product(std::string_view tag, std::string_view title, std::string_view summary = "s",
                   std::string_view category = "c", std::string_view notes = "",
                   std::string_view qty_amt = "12") {
    namespace json = fenwold::platform::json;
    // Empty notes are bound as null. qty_amt is not among the binds: it is written into the SQL as
    // a literal, so "2.5" arrives as a number and not as text.
    const std::string params = json::write_compact(json::Value(json::Array{
        json::Value(id(tag)), json::Value(std::string("key-") + std::string(tag)),
        json::Value(category), json::Value(title), json::Value(summary),
        notes.empty() ? json::Value() : json::Value(notes)}));
    run(std::string("INSERT INTO trade_product (id, created_at, updated_at, key, category, title, "
                    "summary, process, lot, profile, year, qty_amt, qty_unit, qty_label, "
                    "qty_avail, price_amt, price_currency, price_qty_amt, price_qty_unit, notes) "
                    "VALUES (?, '") +
            std::string(stamp) + "', '" + std::string(stamp) +
            "', ?, ?, ?, ?, 'p', 'l', 'pr', 2026, " + std::string(qty_amt) +
            ", 'each', NULL, 5, 4.5, 'USD', 1, 'each', ?)",
        params);
  }

 private:
  static std::filesystem::path migrated_template() {
    static fenwold::platform::fs::testing::TempFolder folder;
    // The static initialiser runs once. Its executor is destroyed when the lambda returns, so that
    // connection is gone before the template is copied.
    static const std::filesystem::path path = [] {
      const auto file = folder.path() / "template.sqlite";
      auto executor = *fenwold_sql_core::SqliteExecutor::open(file);
      auto migrated = fenwold_sql_core::migrations::migrations_run_all_up(
          executor, fenwold_replica_db_schema::MIGRATIONS);
      EXPECT_TRUE(migrated.has_value());
      return file;
    }();
    return path;
  }

  // Declaration order matters: path_ is built from folder_, and executor_, destroyed first, lets
  // go of the file before folder_ is destroyed.
  fenwold::platform::fs::testing::TempFolder folder_;
  std::filesystem::path path_;
  std::optional<fenwold_sql_core::SqliteExecutor> executor_;
};

}  // namespace fenwold_replica_db::testing
