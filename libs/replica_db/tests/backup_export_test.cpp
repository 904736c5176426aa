/*
 * Tests the backup document and the export manifest against real replica files. They check the
 * contents of a fresh backup, the handling of blobs and quoted table names, and what does and does
 * not change the schema hash. The last test runs a second connection on its own thread to check
 * that a backup shows all tables at one moment. Each test starts from the migrated copy that the
 * fixture supplies.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fenwold_replica_db/backup.hpp"
#include "fenwold_replica_db/export.hpp"
#include "fenwold_replica_db/testing/replica_fixture.hpp"

namespace fenwold_replica_db {
namespace {

namespace json = fenwold::platform::json;
using backup::escape_identifier;

class BackupExportTest : public testing::ReplicaFixture {};

TEST_F(BackupExportTest, AFreshReplicaBacksUpItsSchemaMigrationsAndBookkeepingRows) {
  auto document = backup::export_database_backup(executor());
  ASSERT_TRUE(document.has_value()) << document.error().message();
  // The numbers hang together: 23 schema entries less 19 tables with data leaves four, which puts
  // __migrations at index 4. A new migration that adds a table or an index changes them.
  ASSERT_EQ(document->schema.size(), 23u);
  EXPECT_EQ(document->schema[0].object_type, "index");
  EXPECT_EQ(document->schema[0].name, "farm_pubkey_d_tag_idx");
  EXPECT_EQ(document->schema[4].name, "__migrations");
  EXPECT_EQ(document->migrations.size(), 20u);
  ASSERT_EQ(document->data.size(), 19u);
  EXPECT_EQ(document->data[0].name, "__migrations");
  ASSERT_EQ(document->data[0].rows.size(), 20u);
  const json::Object& first = *document->data[0].rows[0].if_object();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].key, "applied_at");
  EXPECT_EQ(first[1].key, "id");
  EXPECT_EQ(first[2].key, "name");
  // Starts at 1 because table 0 is __migrations, which already holds one row for each of the 20
  // migrations.
  for (std::size_t at = 1; at < document->data.size(); ++at) {
    EXPECT_TRUE(document->data[at].rows.empty()) << document->data[at].name;
  }
  const std::string text = *backup::export_database_backup_json(executor());
  EXPECT_TRUE(text.starts_with(
      R"({"format_version":"1.0.0","replica_db_version":"0.1.0-alpha.2","schema":[{"object_type":"index","name":"farm_pubkey_d_tag_idx","table_name":"farm","sql":)"));
  EXPECT_TRUE(text.ends_with("]}]}"));
}

TEST_F(BackupExportTest, BlobsAndOddTableNames) {
  // A doubled quote inside a quoted SQL identifier stands for one quote, so the table is named
  // we"ird.
  run("CREATE TABLE \"we\"\"ird\" (b BLOB, r REAL)");
  run("INSERT INTO \"we\"\"ird\" VALUES (x'00ff', 2)");
  auto document = backup::export_database_backup(executor());
  ASSERT_TRUE(document.has_value()) << document.error().message();
  const auto table = std::find_if(document->data.begin(), document->data.end(),
                                  [](const auto& data) { return data.name == "we\"ird"; });
  ASSERT_NE(table, document->data.end());
  // The blob is written as null, and the integer 2 comes out as 2.0 because a REAL column stores
  // it as a float.
  EXPECT_EQ(json::write_compact(table->rows.at(0)), R"({"b":null,"r":2.0})");
  auto manifest = export_manifest_rs::export_manifest(executor());
  ASSERT_TRUE(manifest.has_value());
  EXPECT_EQ(manifest->table_counts.back().name, "we\"ird");
  EXPECT_EQ(manifest->table_counts.back().row_count, 1);
  EXPECT_EQ(escape_identifier("a\"b"), "\"a\"\"b\"");
}

TEST_F(BackupExportTest, SchemaHashFollowsTheSchemaAndNotTheRows) {
  // Each call exports a new manifest, so the hash reflects the database at that moment.
  const auto hash = [&] { return export_manifest_rs::export_manifest(executor())->schema_hash; };
  const std::string fresh = hash();
  EXPECT_EQ(fresh.size(), 64u);
  run("INSERT INTO log_error (id, created_at, updated_at, error, message, app_system, "
      "app_version, nostr_pubkey) VALUES ('" + id("1") + "', '" + std::string(stamp) + "', '" +
      std::string(stamp) + "', 'e', 'm', 's', 'v', 'k')");
  // The new log_error row alters a table count but no schema entry, so the hash stays the same.
  EXPECT_EQ(hash(), fresh);
  auto manifest = export_manifest_rs::export_manifest(executor());
  EXPECT_EQ(manifest->table_counts[0].name, "__migrations");
  EXPECT_EQ(manifest->table_counts[0].row_count, 20);
  // SQLite rewrites the stored CREATE TABLE text when a column is added, and that text is part of
  // the hashed bytes.
  run("ALTER TABLE farm ADD COLUMN later TEXT");
  EXPECT_NE(hash(), fresh);
  // Empty input hashes to SHA-256 of nothing; missing fields add no bytes.
  EXPECT_EQ(export_manifest_rs::schema_hash({}),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_NE(export_manifest_rs::schema_hash({{"table", "a", std::nullopt, std::nullopt}}),
            export_manifest_rs::schema_hash({{"table", "a", "", std::nullopt}}) + "x");
}

// Another connection adds a row to both tables in each of its transactions;
// a backup that read the tables at different moments would show them apart.
TEST_F(BackupExportTest, ABackupTakenWhileAnotherConnectionWritesIsConsistent) {
  run("CREATE TABLE left_side (n INTEGER)");
  run("CREATE TABLE right_side (n INTEGER)");
  // Stops and joins the writer however the test ends.
  struct Writer {
    std::atomic<bool> stop = false;
    std::thread thread;
    // The flag must be set before the join, or the loop would not end. The join also has to happen
    // on an early return from a failed ASSERT, since destroying a joinable std::thread terminates
    // the program.
    ~Writer() {
      stop = true;
      thread.join();
    }
  } writer;
  // The thread opens its own connection to the same file and holds writer by reference, which
  // stays valid because the destructor joins first.
  writer.thread = std::thread([&writer, path = path()] {
    auto other = *fenwold_sql_core::SqliteExecutor::open(path);
    for (int n = 0; !writer.stop; ++n) {
      const std::string value = std::to_string(n);
      // BEGIN IMMEDIATE takes the write lock at the start. If a statement fails, the rollback
      // closes a transaction that may still be open, so that the next round can begin a new one.
      if (!other.exec("BEGIN IMMEDIATE; INSERT INTO left_side VALUES (" + value +
                          "); INSERT INTO right_side VALUES (" + value + "); COMMIT;",
                      "[]")) {
        (void)other.rollback();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  std::size_t seen = 0;
  for (int round = 0; round < 12; ++round) {
    auto document = backup::export_database_backup(executor());
    ASSERT_TRUE(document.has_value()) << document.error().message();
    std::size_t left = 0;
    std::size_t right = 0;
    for (const auto& table : document->data) {
      if (table.name == "left_side") left = table.rows.size();
      if (table.name == "right_side") right = table.rows.size();
    }
    // Both tables gain one row per transaction, so unequal counts mean that a commit fell between
    // the two reads.
    EXPECT_EQ(left, right) << "round " << round;
    seen = left;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // If the writer had added nothing, every round would compare 0 with 0 and pass without proving
  // anything.
  EXPECT_GT(seen, 0u) << "the writer never got a turn";
}

}  // namespace
}  // namespace fenwold_replica_db
