/*
 * Runs SQL text against one SQLite connection and returns change counts, JSON text or single rows.
 * A call with parameters parses them first, then takes the connection's lock and prepares, binds
 * and steps its statements, which are finalized before the lock is released. The JSON queries and
 * the row callback share one stepping loop and differ in what they do at each row. Copies of the
 * handle share the connection, its lock, its poisoned mark and its open transaction, which lasts
 * from call to call although the lock does not.
 */
#include "fenwold_sql_core/sqlite_executor.hpp"

#include <sqlite3.h>

#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "fenwold_sql_core/sqlite_util.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold_sql_core {
using sqlite_util::SqlValue;

// The mutex guards both the handle and the poisoned mark. It is needed because the connection is
// opened without SQLite's own mutex.
struct SqliteExecutor::Connection {
  sqlite3* db = nullptr;
  std::mutex mutex;
  bool poisoned = false;

  // Closing a null handle does nothing, so this also suits a connection that never opened.
  ~Connection() { sqlite3_close_v2(db); }
};

namespace {

constexpr int open_flags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
constexpr int busy_timeout_ms = 5000;

// A prepared statement, finalized when released.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(handle_); }
  sqlite3_stmt* get() const { return handle_; }
  // Receives the handle from SQLite. It may be filled once only, as a second handle would
  // overwrite the first without finalizing it.
  sqlite3_stmt** out() { return &handle_; }

 private:
  sqlite3_stmt* handle_ = nullptr;
};

// Must be called right after the failing call: SQLite keeps only the latest error of a connection.
// The message is copied into the result.
SqlError sqlite_error(sqlite3* db) { return SqlError::invalid_query(sqlite3_errmsg(db)); }

// Prepares the first statement of `sql`; `rest` gets the text after it.
// An empty statement (white space, comments) leaves the handle null.
std::expected<void, SqlError> prepare(sqlite3* db, std::string_view sql, Statement& statement,
                                      std::string_view& rest) {
  const char* tail = nullptr;
  const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()),
                                      statement.out(), &tail);
  if (code != SQLITE_OK) {
    // The offset is -1 when SQLite can tie the error to no place in the text. Otherwise it counts
    // from the start of the text passed here, which in a batch is the remainder and not the whole
    // batch. "selec 1" gives: near "selec": syntax error in selec 1 at offset 0.
    const int offset = sqlite3_error_offset(db);
    if (code == SQLITE_ERROR && offset >= 0) {
      return std::unexpected(SqlError::invalid_query(
          fmt::format("{} in {} at offset {}", sqlite3_errmsg(db), sql, offset)));
    }
    return std::unexpected(sqlite_error(db));
  }
  // The tail points into the caller's text, so nothing is copied: for "create table a(x); select
  // 1" it lies 18 bytes in and `rest` becomes " select 1".
  rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
  return {};
}

// Prepares `sql` as exactly one statement.
std::expected<void, SqlError> prepare_single(sqlite3* db, std::string_view sql,
                                             Statement& statement) {
  std::string_view rest;
  if (auto prepared = prepare(db, sql, statement, rest); !prepared) {
    return prepared;
  }
  // SQLite compiles only the first statement, so the remainder is compiled too, to see whether it
  // holds another one. A trailing comment leaves `second` null and passes; a remainder that does
  // not compile fails the call with its own error.
  Statement second;
  std::string_view ignored;
  if (auto next = prepare(db, rest, second, ignored); !next) {
    return next;
  }
  if (second.get() != nullptr) {
    return std::unexpected(SqlError::invalid_query("Multiple statements provided"));
  }
  // Callers step the statement without checking it, so a null handle must not get past this point.
  if (statement.get() == nullptr) {
    return std::unexpected(SqlError::invalid_query("empty statement"));
  }
  return {};
}

std::expected<void, SqlError> bind_all(sqlite3* db, sqlite3_stmt* statement,
                                       const std::vector<SqlValue>& values) {
  const int needed = sqlite3_bind_parameter_count(statement);
  const auto count_error = [needed](std::size_t got) {
    return SqlError::invalid_query(fmt::format(
        "Wrong number of parameters passed to query. Got {}, needed {}", got, needed));
  };
  for (std::size_t at = 0; at < values.size(); ++at) {
    const int position = static_cast<int>(at) + 1;
    // Checked before binding so that a surplus value gets the count error and not SQLite's range
    // error. The loop stops at the first surplus value: five values for two placeholders report
    // "Got 3, needed 2".
    if (position > needed) {
      return std::unexpected(count_error(at + 1));
    }
    const SqlValue& value = values[at];
    int code = SQLITE_OK;
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      code = sqlite3_bind_int64(statement, position, *number);
    } else if (const auto* real = std::get_if<double>(&value)) {
      code = sqlite3_bind_double(statement, position, *real);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not
      // depend on how long `values` lives.
      code = sqlite3_bind_text64(statement, position, text->data(), text->size(),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
      code = sqlite3_bind_null(statement, position);
    }
    if (code != SQLITE_OK) {
      return std::unexpected(sqlite_error(db));
    }
  }
  // Catches too few values, which SQLite would accept by reading the unbound placeholders as NULL.
  if (values.size() != static_cast<std::size_t>(needed)) {
    return std::unexpected(count_error(values.size()));
  }
  return {};
}

// Each statement is prepared only after the one before it has run, so a batch can create a table
// and then fill it. A failure ends the batch but does not undo the earlier statements; that takes
// a transaction around the call.
std::expected<ExecOutcome, SqlError> exec_batch(sqlite3* db, std::string_view sql) {
  const sqlite3_int64 before = sqlite3_total_changes64(db);
  std::string_view rest = sql;
  while (!rest.empty()) {
    Statement statement;
    std::string_view after;
    FENWOLD_TRY(prepare(db, rest, statement, after));
    if (statement.get() == nullptr) {
      break;  // Only white space or comments were left
    }
    const int code = sqlite3_step(statement.get());
    // A row is accepted and dropped, so a statement that yields a result may stand in a batch.
    if (code != SQLITE_DONE && code != SQLITE_ROW) {
      return std::unexpected(sqlite_error(db));
    }
    rest = after;
  }
  // The difference of the running totals covers all the statements of the batch, including rows
  // changed by triggers.
  return ExecOutcome{static_cast<std::uint64_t>(sqlite3_total_changes64(db) - before),
                     sqlite3_last_insert_rowid(db)};
}

std::expected<ExecOutcome, SqlError> exec_single(sqlite3* db, std::string_view sql,
                                                 const std::vector<SqlValue>& values) {
  Statement statement;
  FENWOLD_TRY(prepare_single(db, sql, statement));
  FENWOLD_TRY(bind_all(db, statement.get(), values));
  const int code = sqlite3_step(statement.get());
  if (code == SQLITE_ROW) {
    return std::unexpected(
        SqlError::invalid_query("Execute returned results - did you mean to call query?"));
  }
  if (code != SQLITE_DONE) {
    return std::unexpected(sqlite_error(db));
  }
  // Unlike the batch total, this count leaves out rows changed by triggers.
  return ExecOutcome{static_cast<std::uint64_t>(sqlite3_changes64(db)),
                     sqlite3_last_insert_rowid(db)};
}

// The row `statement` stands on, read through the C API.
class StatementRow final : public SqlRow {
 public:
  explicit StatementRow(sqlite3_stmt* statement) : statement_(statement) {}

  int column_count() const override { return sqlite3_column_count(statement_); }
  std::string_view column_name(int index) const override {
    const char* name = sqlite3_column_name(statement_, index);
    return name == nullptr ? std::string_view() : std::string_view(name);
  }
  // Ask for the type before reading the value: once SQLite has converted a value, the type it
  // reports is undefined.
  SqlColumnType column_type(int index) const override {
    switch (sqlite3_column_type(statement_, index)) {
      case SQLITE_INTEGER:
        return SqlColumnType::integer;
      case SQLITE_FLOAT:
        return SqlColumnType::real;
      case SQLITE_TEXT:
        return SqlColumnType::text;
      case SQLITE_BLOB:
        return SqlColumnType::blob;
      default:
        return SqlColumnType::null;
    }
  }
  std::int64_t integer(int index) const override {
    return sqlite3_column_int64(statement_, index);
  }
  double real(int index) const override { return sqlite3_column_double(statement_, index); }
  std::string_view text(int index) const override {
    // The text must be fetched before its length, because fetching may convert the value and the
    // length is that of the converted form. A NULL column gives a null pointer and length 0, hence
    // an empty view. The view lasts until the statement is stepped again or finalized.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return {bytes == nullptr ? "" : bytes,
            static_cast<std::size_t>(sqlite3_column_bytes(statement_, index))};
  }

 private:
  sqlite3_stmt* statement_;
};

// Prepares `sql` as one statement, binds `values` and steps it, handing
// the statement to `on_row` at each row. `on_row` answers whether to go on
// or fails the call; the result says whether every row was taken.
template <class OnRow>
std::expected<bool, SqlError> step_rows(sqlite3* db, std::string_view sql,
                                        const std::vector<SqlValue>& values, OnRow&& on_row) {
  Statement statement;
  FENWOLD_TRY(prepare_single(db, sql, statement));
  FENWOLD_TRY(bind_all(db, statement.get(), values));
  for (;;) {
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_DONE) {
      return true;
    }
    if (code != SQLITE_ROW) {
      return std::unexpected(sqlite_error(db));
    }
    std::expected<bool, SqlError> more = on_row(statement.get());
    // A refusal at the last row also returns false, since the end is seen only by stepping once
    // more.
    if (!more || !*more) {
      return more;
    }
  }
}

// Steps `sql` and appends its rows to `out` as the JSON text of an array
// of objects, calling `flush(out)` after each row and once at the end; a
// flush may take the text out of `out`, and answers whether to go on. The
// result says whether every row was taken.
template <class Flush>
std::expected<bool, SqlError> write_rows(sqlite3* db, std::string_view sql,
                                         const std::vector<SqlValue>& values, std::string& out,
                                         Flush&& flush) {
  // Filled at the first row and used for the rest. While it is empty no row has been written,
  // which decides between "[" and "," here and between "]" and "[]" at the end. Two rows flush as
  // [{"a":1} then ,{"a":2} then ] and no rows as a single [].
  std::optional<sqlite_util::RowLayout> layout;
  auto stepped = step_rows(db, sql, values,
                           [&](sqlite3_stmt* statement) -> std::expected<bool, SqlError> {
    if (!layout) {
      layout = sqlite_util::row_layout(statement);
      out += '[';
    } else {
      out += ',';
    }
    // A row that fails here is never flushed, so a half-written object does not reach the piece
    // callback.
    FENWOLD_TRY(sqlite_util::append_row_json(out, statement, *layout));
    return flush(out);
  });
  FENWOLD_TRY(stepped);
  if (!*stepped) {
    return false;
  }
  out += layout ? "]" : "[]";
  return flush(out);
}

// Runs `work` on the connection under its lock. A poisoned lock fails with
// Internal before the connection is touched; an exception escaping `work`
// poisons it.
template <class Work>
auto locked(SqliteExecutor::Connection& connection, Work&& work) -> decltype(work(nullptr)) {
  // The lock is held while `work` runs, callbacks included, and the mutex is not recursive; a
  // callback that used the executor would wait for itself.
  std::lock_guard guard(connection.mutex);
  if (connection.poisoned) {
    return std::unexpected(SqlError::internal());
  }
  try {
    // Statements inside `work` are destroyed before the lock is released, also when an exception
    // passes through.
    return work(connection.db);
  } catch (...) {
    connection.poisoned = true;
    return std::unexpected(SqlError::internal());
  }
}

}  // namespace

std::expected<SqliteExecutor, SqlError> SqliteExecutor::open(const std::filesystem::path& path) {
  // The connection object exists before the open call because SQLite usually hands out a handle
  // even on failure; the early return then closes it.
  auto connection = std::make_shared<Connection>();
  const int code = sqlite3_open_v2(path.c_str(), &connection->db, open_flags, nullptr);
  if (code != SQLITE_OK) {
    std::string message = connection->db == nullptr ? sqlite3_errstr(code)
                                                    : sqlite3_errmsg(connection->db);
    // The low byte holds the primary code, so extended forms match as well: 526 & 0xff is 14,
    // SQLITE_CANTOPEN.
    if ((code & 0xff) == SQLITE_CANTOPEN) {
      message += ": " + path.string();
    }
    return std::unexpected(SqlError::invalid_query(std::move(message)));
  }
  sqlite3_extended_result_codes(connection->db, 1);
  sqlite3_busy_timeout(connection->db, busy_timeout_ms);
  int enforced = 0;
  // The value -1 only asks for the current setting, and the setting is changed only when it is
  // off.
  sqlite3_db_config(connection->db, SQLITE_DBCONFIG_ENABLE_FKEY, -1, &enforced);
  if (enforced == 0) {
    sqlite3_db_config(connection->db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, &enforced);
  }
  return SqliteExecutor(std::move(connection));
}

std::expected<ExecOutcome, SqlError> SqliteExecutor::exec(std::string_view sql,
                                                          std::string_view params) {
  auto values = sqlite_util::parse_params(params);
  FENWOLD_TRY(values);
  return locked(*connection_, [&](sqlite3* db) {
    // No values selects the batch path, which does not count placeholders; any left in the text
    // read as NULL.
    return values->empty() ? exec_batch(db, sql) : exec_single(db, sql, *values);
  });
}

std::expected<std::string, SqlError> SqliteExecutor::query_raw(std::string_view sql,
                                                               std::string_view params) {
  auto values = sqlite_util::parse_params(params);
  FENWOLD_TRY(values);
  std::string text;
  auto written = locked(*connection_, [&](sqlite3* db) {
    // Never stops and leaves the text in place, so the rows gather in one string.
    return write_rows(db, sql, *values, text, [](const std::string&) { return true; });
  });
  FENWOLD_TRY(written);
  return text;
}

std::expected<bool, SqlError> SqliteExecutor::query_raw_pieces(
    std::string_view sql, std::string_view params,
    const std::function<bool(std::string_view)>& on_piece) {
  auto values = sqlite_util::parse_params(params);
  FENWOLD_TRY(values);
  std::string piece;
  return locked(*connection_, [&](sqlite3* db) {
    return write_rows(db, sql, *values, piece, [&](std::string& text) {
      const bool more = on_piece(text);
      // Emptied after each piece so that the next one starts fresh; the view given to `on_piece`
      // therefore ends with that call.
      text.clear();
      return more;
    });
  });
}

std::expected<bool, SqlError> SqliteExecutor::query_each(
    std::string_view sql, std::string_view params,
    const std::function<bool(const SqlRow&)>& on_row) {
  auto values = sqlite_util::parse_params(params);
  FENWOLD_TRY(values);
  return locked(*connection_, [&](sqlite3* db) {
    return step_rows(db, sql, *values,
                     [&](sqlite3_stmt* statement) -> std::expected<bool, SqlError> {
                       return on_row(StatementRow(statement));
                     });
  });
}

std::expected<void, SqlError> SqliteExecutor::run_fixed(std::string_view sql) {
  return locked(*connection_, [&](sqlite3* db) -> std::expected<void, SqlError> {
    Statement statement;
    std::string_view rest;
    if (auto prepared = prepare(db, sql, statement, rest); !prepared) {
      return prepared;
    }
    // The fixed texts yield no rows, so anything but SQLITE_DONE is a failure, such as BEGIN
    // inside an open transaction.
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
      return std::unexpected(sqlite_error(db));
    }
    return {};
  });
}

std::expected<void, SqlError> SqliteExecutor::begin() { return run_fixed("BEGIN"); }
std::expected<void, SqlError> SqliteExecutor::commit() { return run_fixed("COMMIT"); }
std::expected<void, SqlError> SqliteExecutor::rollback() { return run_fixed("ROLLBACK"); }

}  // namespace fenwold_sql_core
