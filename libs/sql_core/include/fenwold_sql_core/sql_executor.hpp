#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "fenwold_sql_core/sql_error.hpp"

namespace fenwold_sql_core {

// The result of a statement that changes the database.
struct ExecOutcome {
  std::uint64_t changes = 0;        // Rows changed by the call
  std::int64_t last_insert_id = 0;  // The connection's last inserted row id

  friend bool operator==(const ExecOutcome&, const ExecOutcome&) = default;
};

// The storage class SQLite reports for one column of a row.
enum class SqlColumnType : std::uint8_t { null, integer, real, text, blob };

// The row a statement is standing on, read column by column. Valid only
// during the call that receives it; indexes run from 0 to column_count().
class SqlRow {
 public:
  virtual int column_count() const = 0;
  virtual std::string_view column_name(int index) const = 0;
  virtual SqlColumnType column_type(int index) const = 0;
  virtual std::int64_t integer(int index) const = 0;
  virtual double real(int index) const = 0;
  // The TEXT bytes as stored, not checked for UTF-8.
  virtual std::string_view text(int index) const = 0;

 protected:
  ~SqlRow() = default;
};

// The road from the replica code to one database connection. Parameters
// are JSON text holding an array of values ("[]" for none); rows come back
// as the JSON text of an array of objects keyed by column name.
class SqlExecutor {
 public:
  virtual ~SqlExecutor() = default;

  // With "[]" the text runs as a batch of statements, each stepped once;
  // with values it must hold exactly one statement, which yields no row.
  virtual std::expected<ExecOutcome, SqlError> exec(std::string_view sql,
                                                    std::string_view params) = 0;
  // Exactly one statement; every row, as compact JSON.
  virtual std::expected<std::string, SqlError> query_raw(std::string_view sql,
                                                         std::string_view params) = 0;
  // The text query_raw returns, handed to `on_piece` as the rows are
  // stepped, a row a piece ("[" before the first, "," before the others,
  // "]" after the last), so that the whole text is never held. `on_piece`
  // returns false to stop and must not use the executor; the result says
  // whether every piece was taken. A failure after the first piece leaves
  // the text unfinished.
  virtual std::expected<bool, SqlError> query_raw_pieces(
      std::string_view sql, std::string_view params,
      const std::function<bool(std::string_view)>& on_piece) = 0;
  // The statement of query_raw with the same parameters, each row handed
  // to `on_row` as it is stepped rather than written as JSON. `on_row`
  // returns false to stop and must not use the executor; the result says
  // whether every row was taken.
  virtual std::expected<bool, SqlError> query_each(
      std::string_view sql, std::string_view params,
      const std::function<bool(const SqlRow&)>& on_row) = 0;
  // A deferred transaction, its commit and its rollback.
  virtual std::expected<void, SqlError> begin() = 0;
  virtual std::expected<void, SqlError> commit() = 0;
  virtual std::expected<void, SqlError> rollback() = 0;
};

// Runs `read` inside one read transaction, so that everything it reads
// comes from one state of the database; the transaction is ended (rolled
// back, as nothing was written) whatever the outcome. `sql_error` turns a
// failure to begin or end it into `read`'s error type.
template <class Read, class SqlErrorTo = std::identity>
auto in_read_transaction(SqlExecutor& executor, Read&& read, SqlErrorTo&& sql_error = {})
    -> decltype(read()) {
  if (auto begun = executor.begin(); !begun) {
    return std::unexpected(sql_error(begun.error()));
  }
  auto result = read();
  auto ended = executor.rollback();
  if (result && !ended) {
    return std::unexpected(sql_error(ended.error()));
  }
  return result;
}

}  // namespace fenwold_sql_core
