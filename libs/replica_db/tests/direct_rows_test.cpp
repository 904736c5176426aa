/*
 * Checks that rows read straight from a statement equal those that the JSON-based finder yields. A
 * probe record with required, optional, signed, unsigned and floating members is read both ways
 * from the same SQL, and the full results are compared, errors included. A second test checks
 * direct reading against literal expected values. The statements build their rows from constants
 * in an in-memory database, so no replica schema is needed.
 */
#include "fenwold_replica_db/direct_rows.hpp"

#include <gtest/gtest.h>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_sql_core/sqlite_executor.hpp"

namespace fenwold_replica_db::direct_rows {
namespace {

// The members cover distinct cases: a required string, a signed 64-bit and an unsigned 32-bit
// integer, a double, and two optionals that a statement may leave out.
struct ProbeRow {
  std::string name;
  std::int64_t count = 0;
  std::uint32_t small = 0;
  double amount = 0;
  std::optional<std::string> note;
  std::optional<std::int64_t> extra;

  // Needed to compare whole results below; two rows are equal when all their members are.
  friend bool operator==(const ProbeRow&, const ProbeRow&) = default;
};

}  // namespace
}  // namespace fenwold_replica_db::direct_rows

// Ties column names to members. The specialisation has to be declared before the tests instantiate
// the readers for ProbeRow, which is why the namespace is closed and opened again around it.
template <>
struct fenwold::platform::json::RecordSchema<fenwold_replica_db::direct_rows::ProbeRow> {
  using Row = fenwold_replica_db::direct_rows::ProbeRow;
  static constexpr std::string_view name = "ProbeRow";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("name", &Row::name),     field("count", &Row::count),
                                    field("small", &Row::small),   field("amount", &Row::amount),
                                    field("note", &Row::note),     field("extra", &Row::extra)};
};

namespace fenwold_replica_db::direct_rows {
namespace {

// Whatever a statement yields, rows read directly are the rows the JSON
// road gives, and a row that fails fails with the same error.
TEST(DirectRows, GiveWhatTheJsonRowsGiveForEveryShapeOfRow) {
  // An in-memory database belongs to its connection, so nothing carries over between the two
  // tests.
  auto executor = *fenwold_sql_core::SqliteExecutor::open(":memory:");
  const std::string plain = "'a' AS name, 1 AS count, 2 AS small, 1.5 AS amount";
  // Several cases sit on a limit: 4294967295 is the largest value that small can hold and
  // 4294967296 is one too many, while 1e999 overflows a double to infinity, which JSON has no
  // number for. The statements with UNION ALL put a good row before a troublesome one, so a change
  // of outcome partway through a result is covered too.
  const std::string cases[] = {
      "SELECT " + plain + ", NULL AS note",                        // extra has no column
      "SELECT " + plain + ", 'n' AS note, 7 AS extra, 'x' AS other",
      "SELECT 'a' AS name, 1 AS count, 4294967295 AS small, 3 AS amount",  // integer to float
      "SELECT " + plain + " WHERE 0",
      "SELECT 'a' AS name, 'b' AS name, 1 AS count, 2 AS small, 1.5 AS amount",  // last wins
      "SELECT " + plain + ", x'00' AS note",                       // a BLOB reads as null
      "SELECT " + plain + " UNION ALL SELECT 'b', 2, 3, 4.5 ORDER BY 1",
      // A row only the JSON road reads, after one read directly:
      "SELECT " + plain + ", NULL AS note UNION ALL SELECT 'b', 2, 3, 4.5, x'00'",
      // Rows that do not fit their record:
      "SELECT 'a' AS name, 1.5 AS count, 2 AS small, 1.5 AS amount",
      "SELECT 'a' AS name, 1 AS count, -1 AS small, 1.5 AS amount",
      "SELECT 'a' AS name, 1 AS count, 4294967296 AS small, 1.5 AS amount",
      "SELECT NULL AS name, 1 AS count, 2 AS small, 1.5 AS amount",
      "SELECT 5 AS name, 1 AS count, 2 AS small, 1.5 AS amount",
      "SELECT 'a' AS name, 1 AS count, 2 AS small",
      "SELECT 'a' AS name, 1 AS count, 2 AS small, 1e999 AS amount",
      "SELECT " + plain + ", 'x' AS extra",
      "SELECT CAST(x'ff' AS TEXT) AS name, 1 AS count, 2 AS small, 1.5 AS amount",
      "SELECT " + plain + ", CAST(x'ff' AS TEXT) AS other",
      "SELECT " + plain + " UNION ALL SELECT 'b', 2.5, 3, 4.5",
      "SELECT * FROM missing_table",
  };
  for (const std::string& sql : cases) {
    auto through_json = models::finder::run<ProbeRow>(executor, sql, {});
    // Comparing the two expected objects covers both outcomes: equal rows on success, equal errors
    // on failure.
    EXPECT_EQ(query_rows<ProbeRow>(executor, sql, "[]"), through_json) << sql;
  }
  // A nested array is not a value that can be bound, so the call fails on its parameters and the
  // error names the offending element.
  auto bad_params = query_rows<ProbeRow>(executor, "SELECT ?", "[[1]]");
  ASSERT_FALSE(bad_params.has_value());
  EXPECT_EQ(bad_params.error().message(), "invalid argument: unsupported bind value: [1]");
}

TEST(DirectRows, ReadEachValueAsTheRecordHoldsIt) {
  auto executor = *fenwold_sql_core::SqliteExecutor::open(":memory:");
  // The count, -9007199254740993, is one beyond 2^53 in size and has no exact double. Getting it
  // back unchanged shows that integers do not pass through floating point.
  auto rows = query_rows<ProbeRow>(
      executor, "SELECT ? AS name, ? AS count, ? AS small, ? AS amount, ? AS note, ? AS extra",
      R"(["é", -9007199254740993, 4294967295, 2.25, null, 3])");
  ASSERT_TRUE(rows.has_value()) << rows.error().message();
  EXPECT_EQ(*rows, (std::vector<ProbeRow>{{"é", -9007199254740993, 4294967295u, 2.25,
                                           std::nullopt, 3}}));
}

}  // namespace
}  // namespace fenwold_replica_db::direct_rows
