// The replica depends on the SQLite build carrying these features; a wrong
// amalgamation or a missing option must fail here rather than at run time.
#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

TEST(SqliteBuild, IsTheRequiredVersion) {
  EXPECT_STREQ(sqlite3_libversion(), "3.51.3");
}

TEST(SqliteBuild, HasTheRequiredCompileOptions) {
  for (const char* option : {"ENABLE_FTS3", "ENABLE_FTS3_PARENTHESIS", "ENABLE_FTS4", "ENABLE_FTS5",
                             "ENABLE_RTREE", "ENABLE_DBSTAT_VTAB", "ENABLE_STAT4", "USE_URI",
                             "DEFAULT_FOREIGN_KEYS", "THREADSAFE=1"}) {
    EXPECT_EQ(sqlite3_compileoption_used(option), 1) << option;
  }
}

TEST(SqliteBuild, EnforcesForeignKeysAndHasJson) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT json_extract('{\"a\":1}', '$.a'), "
                               "(SELECT foreign_keys FROM pragma_foreign_keys)",
                               -1, &statement, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
  EXPECT_EQ(sqlite3_column_int(statement, 1), 1);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

}  // namespace
