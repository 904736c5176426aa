/*
 * Runs small migration sets against a real SQLite file in a temporary folder and checks what is
 * recorded and what exists afterwards. Each test compares two JSON texts: the rows of
 * __migrations, and the names in sqlite_master. Together they show whether a migration was run,
 * recorded, both or neither.
 */
#include "fenwold_sql_core/migrations.hpp"

#include <gtest/gtest.h>

#include <array>

#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold_sql_core/sqlite_executor.hpp"

namespace fenwold_sql_core::migrations {
namespace {

using fenwold::platform::fs::testing::TempFolder;

// The middle entry holds two statements, so a run that executed just the first of them would leave
// b_x out of the expected objects.
constexpr std::array<SchemaMigration, 3> sample{{
    {"0000_a", "CREATE TABLE IF NOT EXISTS a (x);", "DROP TABLE IF EXISTS a;"},
    {"0001_b", "CREATE TABLE IF NOT EXISTS b (x);\nCREATE INDEX IF NOT EXISTS b_x ON b(x);",
     "DROP TABLE IF EXISTS b;"},
    {"0002_c", "CREATE TABLE IF NOT EXISTS c (x);", "DROP TABLE IF EXISTS c;"},
}};

class MigrationsTest : public ::testing::Test {
 protected:
  MigrationsTest() : executor_(*SqliteExecutor::open(folder_.path() / "db.sqlite")) {}
  std::string names() {
    return *executor_.query_raw("SELECT id, name FROM __migrations ORDER BY id", "[]");
  }
  std::string objects() {
    // The filter hides SQLite's own entries, such as the automatic index behind the unique name
    // column.
    return *executor_.query_raw(
        "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name", "[]");
  }
  // Declared before executor_ because members are built in this order and destroyed in reverse:
  // the folder must exist before the database opens and outlive the connection.
  TempFolder folder_;
  SqliteExecutor executor_;
};

TEST_F(MigrationsTest, AppliesEachOnceInOrderAndRecordsIt) {
  ASSERT_TRUE(migrations_run_all_up(executor_, sample).has_value());
  EXPECT_EQ(names(),
            R"([{"id":1,"name":"0000_a"},{"id":2,"name":"0001_b"},{"id":3,"name":"0002_c"}])");
  EXPECT_EQ(objects(),
            R"([{"name":"__migrations"},{"name":"a"},{"name":"b"},{"name":"b_x"},{"name":"c"}])");
  ASSERT_TRUE(executor_.exec("DROP TABLE c", "[]").has_value());
  // A recorded migration is not run again, even when its objects are gone.
  ASSERT_TRUE(migrations_run_all_up(executor_, sample).has_value());
  EXPECT_EQ(objects(), R"([{"name":"__migrations"},{"name":"a"},{"name":"b"},{"name":"b_x"}])");
  EXPECT_EQ(*executor_.query_raw("SELECT sql FROM sqlite_master WHERE name = '__migrations'", "[]"),
            R"x([{"sql":"CREATE TABLE __migrations(id integer primary key, name text not null unique, applied_at text not null default (datetime('now')))"}])x");
}

TEST_F(MigrationsTest, AMissingMiddleMigrationRunsAlone) {
  ASSERT_TRUE(migrations_run_all_up(executor_, sample).has_value());
  ASSERT_TRUE(executor_.exec("DELETE FROM __migrations WHERE name = '0001_b'; DROP TABLE b;", "[]")
                  .has_value());
  ASSERT_TRUE(migrations_run_all_up(executor_, sample).has_value());
  // The rerun migration gets a new id instead of its old 2: an integer primary key takes the
  // highest id present plus one, here 3 + 1 = 4. Ids therefore tell the order of running, not the
  // order in the list.
  EXPECT_EQ(names(),
            R"([{"id":1,"name":"0000_a"},{"id":3,"name":"0002_c"},{"id":4,"name":"0001_b"}])");
}

TEST_F(MigrationsTest, AFailingMigrationLeavesNothingOfItselfAndStopsTheRun) {
  // The bad entry's first statement is valid and would create "half", so its absence below shows
  // that the work was undone. The absence of "c" shows that the run stopped there.
  const std::array<SchemaMigration, 3> failing{{
      sample[0],
      {"0001_bad", "CREATE TABLE IF NOT EXISTS half (x);\nCREATE TABLE broken (;", ""},
      sample[2],
  }};
  auto run = migrations_run_all_up(executor_, failing);
  ASSERT_FALSE(run.has_value());
  // The quoted text starts after the first statement's semicolon, so it opens with the newline.
  // Counting that newline as 0, the offending ";" is at offset 22.
  EXPECT_EQ(run.error().message(),
            "invalid query: near \";\": syntax error in \nCREATE TABLE broken (; at offset 22");
  EXPECT_EQ(names(), R"([{"id":1,"name":"0000_a"}])");
  EXPECT_EQ(objects(), R"([{"name":"__migrations"},{"name":"a"}])");
}

}  // namespace
}  // namespace fenwold_sql_core::migrations
