#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fenwold_sql_core/sql_error.hpp"
#include "fenwold_sql_core/sql_executor.hpp"

namespace fenwold_sql_core {

// One SQLite connection behind one lock, shared by the copies of the handle
// and closed when the last copy goes. The connection is opened read-write,
// created when missing, with URI names, without SQLite's own mutex, with
// extended result codes, a 5000 ms busy timeout and foreign keys enforced.
// An operation that ends abnormally while it holds the lock poisons it:
// every later operation fails with Internal.
class SqliteExecutor final : public SqlExecutor {
 public:
  // Opens (or creates) the database file. A file SQLite cannot open fails
  // with its message, ": " and the path.
  static std::expected<SqliteExecutor, SqlError> open(const std::filesystem::path& path);

  std::expected<ExecOutcome, SqlError> exec(std::string_view sql,
                                            std::string_view params) override;
  std::expected<std::string, SqlError> query_raw(std::string_view sql,
                                                 std::string_view params) override;
  std::expected<bool, SqlError> query_raw_pieces(
      std::string_view sql, std::string_view params,
      const std::function<bool(std::string_view)>& on_piece) override;
  std::expected<bool, SqlError> query_each(
      std::string_view sql, std::string_view params,
      const std::function<bool(const SqlRow&)>& on_row) override;
  std::expected<void, SqlError> begin() override;
  std::expected<void, SqlError> commit() override;
  std::expected<void, SqlError> rollback() override;

  struct Connection;

 private:
  explicit SqliteExecutor(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)) {}

  std::expected<void, SqlError> run_fixed(std::string_view sql);

  std::shared_ptr<Connection> connection_;
};

}  // namespace fenwold_sql_core
