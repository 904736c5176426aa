/*
 * Exercises the SQLite executor against real files in a temporary folder, mostly by running SQL
 * and comparing the JSON text that query_raw returns. The cases pin down two ways exec behaves:
 * with "[]" it runs a batch of statements, with parameters it takes exactly one. They also cover
 * how JSON parameters and rows are converted, how the row-wise and piece-wise readers stop, and
 * the exact wording of errors, which later changes must keep.
 */
#include "fenwold_sql_core/sqlite_executor.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fenwold/platform/fs/testing/temp_folder.hpp"

namespace fenwold_sql_core {
namespace {

using fenwold::platform::fs::testing::TempFolder;

class SqliteExecutorTest : public ::testing::Test {
 protected:
  // Opens the same file name on each call within a test. EXPECT is used because the fatal ASSERT
  // macros return void and cannot stand in a function that returns a value.
  SqliteExecutor open() {
    auto executor = SqliteExecutor::open(folder_.path() / "db.sqlite");
    EXPECT_TRUE(executor.has_value());
    return std::move(*executor);
  }
  // The columns have no declared type, so SQLite applies no affinity that would convert the stored
  // values.
  SqliteExecutor with_table() {
    SqliteExecutor executor = open();
    EXPECT_TRUE(executor.exec("CREATE TABLE t (a, b);", "[]").has_value());
    return executor;
  }
  TempFolder folder_;
};

TEST_F(SqliteExecutorTest, BatchRunsEveryStatementAndCountsAllChanges) {
  SqliteExecutor executor = with_table();
  // Neither the comment between the statements nor the one at the end counts as a statement or an
  // error. The changes add up over the batch: 1 + 2 = 3, and the last row inserted has rowid 3.
  auto outcome = executor.exec(
      "INSERT INTO t VALUES (1, 2); -- one\nINSERT INTO t VALUES (3, 4), (5, 6);\n/* done */",
      "[]");
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message();
  EXPECT_EQ(outcome->changes, 3u);
  EXPECT_EQ(outcome->last_insert_id, 3);
  EXPECT_EQ(*executor.query_raw("SELECT count(*) AS n FROM t", "[]"), R"([{"n":3}])");
}

TEST_F(SqliteExecutorTest, BatchStopsAtTheFirstFailingStatementKeepingEarlierOnes) {
  SqliteExecutor executor = with_table();
  // A batch is not wrapped in a transaction of its own: the first insert stays although the second
  // statement fails, hence the count of 1 below. Callers who need all or nothing use begin and
  // rollback.
  auto outcome = executor.exec("INSERT INTO t VALUES (1, 2); INSERT INTO nope VALUES (1);", "[]");
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message(),
            "invalid query: no such table: nope");
  EXPECT_EQ(*executor.query_raw("SELECT count(*) AS n FROM t", "[]"), R"([{"n":1}])");
}

TEST_F(SqliteExecutorTest, BatchLeavesUnfedPlaceholdersNull) {
  SqliteExecutor executor = with_table();
  // An empty array selects the batch path, where placeholders are not counted and an unbound one
  // reads as NULL. With a non-empty array a shortfall is an error, as the next test shows.
  ASSERT_TRUE(executor.exec("INSERT INTO t VALUES (?, 7)", "[]").has_value());
  EXPECT_EQ(*executor.query_raw("SELECT a, b FROM t", "[]"), R"([{"a":null,"b":7}])");
}

TEST_F(SqliteExecutorTest, SingleStatementFailures) {
  SqliteExecutor executor = with_table();
  struct Case {
    std::string_view sql;
    std::string_view params;
    bool query;
    std::string_view message;
  };
  // The exec cases all carry parameters, because with "[]" exec would accept several statements
  // and unfed placeholders. query_raw is strict even with "[]". The "[1, [2]]" case has one value
  // too many as well, yet reports the nested array, so values are converted before they are
  // counted. An empty parameter text is a JSON error, not an empty list.
  const Case cases[] = {
      {"INSERT INTO t VALUES (?, 1); INSERT INTO t VALUES (2, 2);", "[1]", false,
       "invalid query: Multiple statements provided"},
      {"SELECT 1; SELECT 2", "[]", true, "invalid query: Multiple statements provided"},
      {"INSERT INTO t VALUES (?, 1)", "[1, 2]", false,
       "invalid query: Wrong number of parameters passed to query. Got 2, needed 1"},
      {"INSERT INTO t VALUES (?, ?)", "[1]", false,
       "invalid query: Wrong number of parameters passed to query. Got 1, needed 2"},
      {"SELECT * FROM t WHERE a = ?", "[]", true,
       "invalid query: Wrong number of parameters passed to query. Got 0, needed 1"},
      {"SELECT ? AS one", "[1]", false,
       "invalid query: Execute returned results - did you mean to call query?"},
      {"SELECT * FROM t", "{}", true,
       "serialization error: invalid type: map, expected a sequence at line 1 column 2"},
      {"SELECT * FROM t WHERE a = ?", "[1, [2]]", true,
       "invalid argument: unsupported bind value: [2]"},
      {"SELECT * FROM t", "", true,
       "serialization error: EOF while parsing a value at line 1 column 0"},
  };
  for (const Case& c : cases) {
    std::string message;
    if (c.query) {
      auto rows = executor.query_raw(c.sql, c.params);
      ASSERT_FALSE(rows.has_value()) << c.sql;
      message = rows.error().message();
    } else {
      auto outcome = executor.exec(c.sql, c.params);
      ASSERT_FALSE(outcome.has_value()) << c.sql;
      message = outcome.error().message();
    }
    EXPECT_EQ(message, c.message) << c.sql << " " << c.params;
  }
  // Still empty, so the first case was refused before its first INSERT ran, not after.
  EXPECT_EQ(*executor.query_raw("SELECT count(*) AS n FROM t", "[]"), R"([{"n":0}])");
}

TEST_F(SqliteExecutorTest, ParametersBindByJsonType) {
  SqliteExecutor executor = open();
  // typeof shows the storage class SQLite received for each parameter. The last column returns the
  // value itself, to show that false arrives as the integer 0.
  auto rows = executor.query_raw(
      "SELECT typeof(?) AS a, typeof(?) AS b, typeof(?) AS c, typeof(?) AS d, typeof(?) AS e, "
      "? AS f",
      R"([true, 1.5, null, "x", 7, false])");
  ASSERT_TRUE(rows.has_value()) << rows.error().message();
  EXPECT_EQ(*rows, R"([{"a":"integer","b":"real","c":"null","d":"text","e":"integer","f":0}])");
}

TEST_F(SqliteExecutorTest, RowsHaveSortedKeysAndConvertedValues) {
  SqliteExecutor executor = open();
  // Covers the values JSON cannot carry directly: a blob becomes null, and so does 1e999, which
  // overflows to infinity. The real 2.0 keeps its ".0" and stays distinct from the integer 2. Of
  // two columns named d, the later one wins.
  auto rows = executor.query_raw(
      "SELECT 1 AS b, 'é' AS a, x'00' AS blob, 2.0 AS real, 2 AS int, 1e999 AS inf, "
      "'first' AS d, 'second' AS d",
      "[]");
  ASSERT_TRUE(rows.has_value()) << rows.error().message();
  EXPECT_EQ(*rows,
            R"([{"a":"é","b":1,"blob":null,"d":"second","inf":null,"int":2,"real":2.0}])");
  // No rows gives an empty array, so the result is valid JSON in this case too.
  EXPECT_EQ(*executor.query_raw("SELECT 1 WHERE 0", "[]"), "[]");
}

TEST_F(SqliteExecutorTest, TextThatIsNotUtf8FailsTheQuery) {
  SqliteExecutor executor = open();
  // The cast relabels the byte as text without checking it, and a lone 0xff is not valid UTF-8.
  auto rows = executor.query_raw("SELECT CAST(x'ff' AS TEXT) AS bad", "[]");
  ASSERT_FALSE(rows.has_value());
  EXPECT_EQ(rows.error().kind(), SqlError::Kind::InvalidQuery);
}

TEST_F(SqliteExecutorTest, QueryEachHandsOverEveryRowUntilTold) {
  SqliteExecutor executor = open();
  // SQLite names the first column of a VALUES list column1. The parameter sets the first row:
  // "[1]" gives three rows, "[3]" gives one.
  const std::string sql = "SELECT column1 AS n, 'x' || column1 AS t, column1 / 2.0 AS r, "
                          "NULL AS z FROM (VALUES (1), (2), (3)) WHERE column1 >= ?";
  std::vector<std::string> seen;
  const auto keep = [&](const SqlRow& row) {
    EXPECT_EQ(row.column_count(), 4);
    EXPECT_EQ(row.column_name(1), "t");
    EXPECT_EQ(row.column_type(0), SqlColumnType::integer);
    EXPECT_EQ(row.column_type(2), SqlColumnType::real);
    EXPECT_EQ(row.column_type(3), SqlColumnType::null);
    seen.push_back(std::to_string(row.integer(0)) + std::string(row.text(1)) +
                   std::to_string(row.real(2)));
    // Asks for more after the first row and says stop at the second.
    return seen.size() < 2;
  };
  // False means that the callback ended the run. Row 3 matches the query but is not seen. The
  // second entry "2x21.000000" is 2, then "x2", then 2 / 2.0 = 1.000000.
  EXPECT_EQ(executor.query_each(sql, "[1]", keep), false);
  EXPECT_EQ(seen, (std::vector<std::string>{"1x10.500000", "2x21.000000"}));
  seen.clear();
  // True means that the rows ran out while the callback was still asking for more.
  EXPECT_EQ(executor.query_each(sql, "[3]", keep), true);
  EXPECT_EQ(seen, std::vector<std::string>{"3x31.500000"});
  // Preparing and binding fail as they do for query_raw.
  for (const auto& [text, params] : {std::pair{sql, "[]"}, std::pair{std::string("SELEC"), "[]"},
                                     std::pair{sql, "{}"}}) {
    // The three inputs fail at different steps: too few parameters, SQL that does not parse, and a
    // parameter text that is not an array.
    auto each = executor.query_each(text, params, keep);
    ASSERT_FALSE(each.has_value());
    EXPECT_EQ(each.error(), executor.query_raw(text, params).error());
  }
}

// The pieces join into query_raw's text, a row a piece, and stop when told
// or at a row that cannot be written.
TEST_F(SqliteExecutorTest, QueryRawPiecesHandOutQueryRawsTextARowAPiece) {
  SqliteExecutor executor = open();
  // Rows 1 and 2 contain a quote that must be escaped in JSON. Row 3 holds invalid UTF-8, so any
  // range that includes it fails there.
  const std::string sql =
      "SELECT column1 AS n, CASE column1 WHEN 3 THEN CAST(x'ff' AS TEXT) ELSE 'q\"' || column1 "
      "END AS t FROM (VALUES (1), (2), (3)) WHERE column1 BETWEEN ? AND ?";
  struct Case {
    const char* params;
    std::size_t keep;  // pieces taken before saying stop
    std::vector<std::string> pieces;
    std::optional<bool> taken;  // none: the query fails
  };
  // The opening bracket travels with the first row, each later row brings its own leading comma,
  // and "]" comes as a last piece. An empty result is the single piece "[]". In the "[2, 3]" case
  // row 2 has already been handed out when row 3 fails, so a receiver must be ready to discard
  // what it took.
  const Case cases[] = {
      {"[1, 2]", 9, {R"([{"n":1,"t":"q\"1"})", R"(,{"n":2,"t":"q\"2"})", "]"}, true},
      {"[4, 9]", 9, {"[]"}, true},
      {"[1, 2]", 1, {R"([{"n":1,"t":"q\"1"})"}, false},
      {"[2, 3]", 9, {R"([{"n":2,"t":"q\"2"})"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::string> pieces;
    auto taken = executor.query_raw_pieces(sql, c.params, [&](std::string_view piece) {
      pieces.emplace_back(piece);
      // With keep at 1 the first piece already returns false. With 9 the callback does not stop
      // any of these runs, which have at most three pieces.
      return pieces.size() < c.keep;
    });
    EXPECT_EQ(pieces, c.pieces) << c.params;
    if (!c.taken) {
      ASSERT_FALSE(taken.has_value()) << c.params;
      EXPECT_EQ(taken.error(), executor.query_raw(sql, c.params).error());
      continue;
    }
    ASSERT_TRUE(taken.has_value()) << taken.error().message();
    EXPECT_EQ(*taken, *c.taken) << c.params;
    // A stopped run lacks its closing bracket, so only a complete one can equal query_raw's text.
    if (*taken) {
      std::string joined;
      for (const std::string& piece : pieces) joined += piece;
      EXPECT_EQ(joined, *executor.query_raw(sql, c.params));
    }
  }
}

TEST_F(SqliteExecutorTest, LastInsertIdOfANonInsertingExec) {
  SqliteExecutor executor = with_table();
  EXPECT_EQ(executor.exec("DELETE FROM t", "[]")->last_insert_id, 0);
  ASSERT_TRUE(executor.exec("INSERT INTO t VALUES (?, ?)", "[1, 2]").has_value());
  // SQLite keeps the last insert id per connection, so a DELETE that matches nothing still reports
  // 1 from the INSERT before it. It was 0 above because nothing had been inserted yet. Read
  // changes, not the id, to learn whether a statement did anything.
  auto outcome = executor.exec("DELETE FROM t WHERE a = ?", "[99]");
  EXPECT_EQ(outcome->changes, 0u);
  EXPECT_EQ(outcome->last_insert_id, 1);
}

TEST_F(SqliteExecutorTest, TransactionsCommitAndRollBack) {
  SqliteExecutor executor = with_table();
  ASSERT_TRUE(executor.begin().has_value());
  ASSERT_TRUE(executor.exec("INSERT INTO t VALUES (1, 1)", "[]").has_value());
  ASSERT_TRUE(executor.rollback().has_value());
  ASSERT_TRUE(executor.begin().has_value());
  ASSERT_TRUE(executor.exec("INSERT INTO t VALUES (2, 2)", "[]").has_value());
  ASSERT_TRUE(executor.commit().has_value());
  EXPECT_EQ(*executor.query_raw("SELECT a FROM t", "[]"), R"([{"a":2}])");
  // The earlier commit closed the transaction, so a second one is an error and not a silent
  // success.
  EXPECT_EQ(executor.commit().error().message(),
            "invalid query: cannot commit - no transaction is active");
}

TEST_F(SqliteExecutorTest, ForeignKeysAreEnforced) {
  SqliteExecutor executor = open();
  ASSERT_TRUE(executor
                  .exec("CREATE TABLE p (id TEXT PRIMARY KEY); CREATE TABLE c (p_id TEXT "
                        "REFERENCES p(id));",
                        "[]")
                  .has_value());
  // SQLite by default parses REFERENCES without enforcing it, so this failure shows that
  // enforcement is on for the opened connection.
  auto outcome = executor.exec("INSERT INTO c VALUES ('missing')", "[]");
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message(), "invalid query: FOREIGN KEY constraint failed");
}

TEST_F(SqliteExecutorTest, OpenFailureNamesThePath) {
  // SQLite can create a missing file but not a missing folder, so the absent parent makes the open
  // fail.
  const auto path = folder_.path() / "no-such-folder" / "db.sqlite";
  auto executor = SqliteExecutor::open(path);
  ASSERT_FALSE(executor.has_value());
  EXPECT_EQ(executor.error().message(),
            "invalid query: unable to open database file: " + path.string());
}

TEST_F(SqliteExecutorTest, AFileThatIsNoDatabaseFailsAtTheFirstQuery) {
  const auto path = folder_.path() / "text.sqlite";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the database opens it.
  std::ofstream(path) << "this is not a database, just some text that fills a header";
  auto executor = SqliteExecutor::open(path);
  // SQLite does not read the file's header on opening, so success here does not prove that the
  // file is a database. The first query that needs the schema finds out.
  ASSERT_TRUE(executor.has_value());
  EXPECT_EQ(executor->query_raw("SELECT * FROM sqlite_master", "[]").error().message(),
            "invalid query: file is not a database");
}

TEST(SqlErrorTest, MessagesAndDiagnostics) {
  struct Case {
    SqlError error;
    std::string_view message;
    std::string_view diagnostic;
  };
  // The message carries the text as given, while the diagnostic quotes and escapes it, as the a"b
  // case shows. The two kinds without a text have no parentheses in their diagnostic.
  const Case cases[] = {
      {SqlError::invalid_argument("x"), "invalid argument: x", R"(InvalidArgument("x"))"},
      {SqlError::not_found("farm"), "farm not found", R"(NotFound("farm"))"},
      {SqlError::serialization("a\"b"), "serialization error: a\"b",
       R"(SerializationError("a\"b"))"},
      {SqlError::invalid_query("q"), "invalid query: q", R"(InvalidQuery("q"))"},
      {SqlError::internal(), "internal error", "Internal"},
      {SqlError::unsupported_platform(), "unsupported on this platform", "UnsupportedPlatform"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.message(), c.message);
    EXPECT_EQ(c.error.diagnostic(), c.diagnostic);
  }
}

}  // namespace
}  // namespace fenwold_sql_core
