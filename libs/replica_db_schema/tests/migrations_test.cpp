/*
 * Runs the replica's migrations against SQLite files in temporary folders and compares what the
 * database then records with expectations written by hand. One test migrates an empty file, checks
 * its catalogue and migration records, then migrates again to see that the records stay as they
 * were. Another removes an index together with a migration record and lets a rerun bring the index
 * back. The last needs no database and compares the migration texts themselves. The database tests
 * read through two helpers that turn JSON query results into rows and strings.
 */
#include "fenwold_replica_db_schema/migrations.hpp"

#include <gtest/gtest.h>

#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold/platform/json/json.hpp"
#include "fenwold_sql_core/sqlite_executor.hpp"

namespace fenwold_replica_db_schema {
namespace {

using fenwold::platform::fs::testing::TempFolder;
using fenwold_sql_core::SqliteExecutor;
using fenwold_sql_core::migrations::migrations_run_all_up;
namespace json = fenwold::platform::json;

// What SQLite records for a freshly migrated file, written out by hand.
struct SchemaObject {
  std::string_view type;
  std::string_view name;
  std::string_view sql;  // Empty: only the name is checked here
};

// Entries are compared by position with a query sorted by type and then name, so a new one must go
// in its sorted place: indexes before tables, and __migrations before farm because an underscore
// sorts below lower-case letters. The texts are in the form SQLite stores, which drops IF NOT
// EXISTS but keeps the line breaks and spacing inside the parentheses.
const SchemaObject expected_schema[] = {
    {"index", "farm_pubkey_d_tag_idx",
     "CREATE UNIQUE INDEX farm_pubkey_d_tag_idx ON farm(pubkey, d_tag)"},
    {"index", "gcs_location_geohash_idx",
     "CREATE INDEX gcs_location_geohash_idx ON gcs_location(geohash)"},
    {"index", "nostr_event_state_kind_idx",
     "CREATE INDEX nostr_event_state_kind_idx ON nostr_event_state(kind)"},
    {"index", "plot_farm_d_tag_idx",
     "CREATE UNIQUE INDEX plot_farm_d_tag_idx ON plot(farm_id, d_tag)"},
    {"table", "__migrations",
     "CREATE TABLE __migrations(id integer primary key, name text not null unique, "
     "applied_at text not null default (datetime('now')))"},
    {"table", "farm",
     "CREATE TABLE farm (\n"
     "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
     "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
     "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
     "    d_tag TEXT NOT NULL,\n"
     "    pubkey TEXT NOT NULL,\n"
     "    name TEXT NOT NULL,\n"
     "    about TEXT,\n"
     "    website TEXT,\n"
     "    picture TEXT,\n"
     "    banner TEXT,\n"
     "    location_primary TEXT,\n"
     "    location_city TEXT,\n"
     "    location_region TEXT,\n"
     "    location_country TEXT\n"
     ")"},
    {"table", "farm_gcs_location",
     "CREATE TABLE farm_gcs_location (\n"
     "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
     "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
     "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
     "    farm_id CHAR(36) NOT NULL,\n"
     "    gcs_location_id CHAR(36) NOT NULL,\n"
     "    role TEXT NOT NULL,\n"
     "    FOREIGN KEY (farm_id) REFERENCES farm(id) ON DELETE CASCADE,\n"
     "    FOREIGN KEY (gcs_location_id) REFERENCES gcs_location(id) ON DELETE CASCADE,\n"
     "    UNIQUE (farm_id, gcs_location_id, role)\n"
     ")"},
    {"table", "farm_member", ""},
    {"table", "farm_member_claim",
     "CREATE TABLE farm_member_claim (\n"
     "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
     "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
     "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
     "    member_pubkey CHAR(64) NOT NULL CHECK(length(member_pubkey) = 64),\n"
     "    farm_pubkey CHAR(64) NOT NULL CHECK(length(farm_pubkey) = 64),\n"
     "    UNIQUE (member_pubkey, farm_pubkey)\n"
     ")"},
    {"table", "farm_tag", ""},
    {"table", "gcs_location", ""},
    {"table", "log_error", ""},
    {"table", "media_image", ""},
    {"table", "nostr_event_state",
     "CREATE TABLE nostr_event_state (\n"
     "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
     "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
     "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
     "    key TEXT NOT NULL UNIQUE,\n"
     "    kind INTEGER NOT NULL,\n"
     "    pubkey CHAR(64) NOT NULL CHECK(length(pubkey) = 64),\n"
     "    d_tag TEXT NOT NULL,\n"
     "    last_event_id CHAR(64) NOT NULL CHECK(length(last_event_id) = 64),\n"
     "    last_created_at INTEGER NOT NULL,\n"
     "    content_hash TEXT NOT NULL\n"
     ")"},
    {"table", "nostr_profile", ""},
    {"table", "nostr_profile_relay",
     "CREATE TABLE nostr_profile_relay (\n"
     "    tb_pr CHAR(36),\n"
     "    tb_rl CHAR(36),\n"
     "    FOREIGN KEY (tb_pr) REFERENCES nostr_profile(id) ON DELETE CASCADE,\n"
     "    FOREIGN KEY (tb_rl) REFERENCES nostr_relay(id) ON DELETE CASCADE,\n"
     "    PRIMARY KEY (tb_pr, tb_rl)\n"
     ")"},
    {"table", "nostr_relay", ""},
    {"table", "plot", ""},
    {"table", "plot_gcs_location", ""},
    {"table", "plot_tag", ""},
    {"table", "trade_product", ""},
    {"table", "trade_product_location", ""},
    {"table", "trade_product_media", ""},
};

// Returns a copy, because the parsed document that owns the array is a temporary that ends with
// the statement. The query must succeed and give a JSON array.
json::Array rows_of(SqliteExecutor& executor, std::string_view sql) {
  return *json::parse(*executor.query_raw(sql, "[]"))->if_array();
}

// A missing key and a value that is not a string both give an empty text, so a comparison with a
// non-empty expectation fails normally instead of dereferencing null.
std::string text_of(const json::Value& row, std::string_view key) {
  const json::Value* value = row.find(key);
  return value != nullptr && value->if_string() != nullptr ? *value->if_string() : "";
}

TEST(ReplicaMigrationsTest, AFreshFileGetsExactlyTheReplicaSchemaOnce) {
  // Declared before the executor, so the executor is destroyed first, while the folder holding its
  // file still exists.
  TempFolder folder;
  auto executor = *SqliteExecutor::open(folder.path() / "replica.sqlite");
  ASSERT_TRUE(migrations_run_all_up(executor, MIGRATIONS).has_value());

  // The name filter leaves out SQLite's internal objects, such as the sqlite_autoindex entries it
  // makes for UNIQUE constraints.
  const json::Array objects = rows_of(
      executor,
      "SELECT type, name, sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' "
      "ORDER BY type, name");
  // Stops the test on a mismatch, since the loop indexes the expected entries by the position of
  // the found ones.
  ASSERT_EQ(objects.size(), std::size(expected_schema));
  for (std::size_t at = 0; at < objects.size(); ++at) {
    const SchemaObject& expected = expected_schema[at];
    EXPECT_EQ(text_of(objects[at], "type"), expected.type) << at;
    EXPECT_EQ(text_of(objects[at], "name"), expected.name) << at;
    if (!expected.sql.empty()) {
      EXPECT_EQ(text_of(objects[at], "sql"), expected.sql) << expected.name;
    }
  }

  const json::Array applied = rows_of(executor, "SELECT id, name FROM __migrations ORDER BY id");
  ASSERT_EQ(applied.size(), MIGRATIONS.size());
  for (std::size_t at = 0; at < applied.size(); ++at) {
    // Ids start at 1 while the array starts at 0, so the migration at index 2 must have id 3. This
    // pins the order of application as well as the names.
    EXPECT_EQ(*applied[at].find("id"), json::Value(at + 1));
    EXPECT_EQ(text_of(applied[at], "name"), MIGRATIONS[at].name);
  }

  // Compares the whole table as text, applied_at included, so a record added, removed or renamed
  // by the second run shows up as a difference.
  const std::string before = *executor.query_raw("SELECT * FROM __migrations", "[]");
  ASSERT_TRUE(migrations_run_all_up(executor, MIGRATIONS).has_value());
  EXPECT_EQ(*executor.query_raw("SELECT * FROM __migrations", "[]"), before);
}

TEST(ReplicaMigrationsTest, TheRepairMigrationRestoresAMissingIndex) {
  TempFolder folder;
  auto executor = *SqliteExecutor::open(folder.path() / "replica.sqlite");
  ASSERT_TRUE(migrations_run_all_up(executor, MIGRATIONS).has_value());
  // The record goes along with the index so that the rerun has this migration to apply again. The
  // record of the migration that first created the index stays, which leaves the repair to bring
  // it back.
  ASSERT_TRUE(executor
                  .exec("DROP INDEX farm_pubkey_d_tag_idx; DELETE FROM __migrations WHERE name = "
                        "'0019_repair_missing_indexes';",
                        "[]")
                  .has_value());
  ASSERT_TRUE(migrations_run_all_up(executor, MIGRATIONS).has_value());
  EXPECT_EQ(rows_of(executor,
                    "SELECT name FROM sqlite_schema WHERE name = 'farm_pubkey_d_tag_idx'")
                .size(),
            1u);
}

// Line ends count here: a text ending in "\n);\n" does not end with "\n);", so a final newline
// gained or lost fails the test.
TEST(ReplicaMigrationsTest, TextsEndAsTheFileFormatHasThem) {
  struct Case {
    // Position in MIGRATIONS, counted from 0.
    std::size_t index;
    // Only the end of the up text is compared, whereas the down text must match in full.
    std::string_view up_tail;
    std::string_view down;
  };
  // The chosen texts differ in their endings: index 0 has no final newline in either direction,
  // index 5 has one only in the up text, and index 3 has one in both.
  const Case cases[] = {
      {0, "\n);", "DROP TABLE IF EXISTS __migrations;"},
      {2, ");\n\nCREATE UNIQUE INDEX IF NOT EXISTS farm_pubkey_d_tag_idx ON farm(pubkey, d_tag);\n",
       "DROP TABLE IF EXISTS farm;"},
      {3, "(geohash);\n", "DROP TABLE IF EXISTS gcs_location;\n"},
      {5, "\n);\n", "DROP TABLE IF EXISTS nostr_profile;"},
      {6, "\n);", "DROP TABLE IF EXISTS nostr_relay;"},
      {19, "ON nostr_event_state(kind);\n",
       "DROP INDEX IF EXISTS nostr_event_state_kind_idx;\nDROP INDEX IF EXISTS "
       "plot_farm_d_tag_idx;\nDROP INDEX IF EXISTS gcs_location_geohash_idx;\nDROP INDEX IF "
       "EXISTS farm_pubkey_d_tag_idx;\n"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(MIGRATIONS[c.index].up_sql.ends_with(c.up_tail)) << MIGRATIONS[c.index].name;
    EXPECT_EQ(MIGRATIONS[c.index].down_sql, c.down);
  }
}

}  // namespace
}  // namespace fenwold_replica_db_schema
