/*
 * Brings a database up to date by running the migrations it has not recorded yet. A bookkeeping
 * table holds the names of the applied ones; the runner asks it about each list entry and, for a
 * new name, opens a transaction that carries the migration and its record together. The executor
 * must have no transaction open when the run starts, since SQLite does not nest them and each
 * migration begins its own.
 */
#include "fenwold_sql_core/migrations.hpp"

#include <vector>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_sql_core/utils.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold_sql_core::migrations {
namespace json = fenwold::platform::json;

namespace {

constexpr std::string_view create_bookkeeping =
    "create table if not exists __migrations(id integer primary key, name text not null "
    "unique, applied_at text not null default (datetime('now')))";
constexpr std::string_view applied_check =
    "select 1 as applied from __migrations where name = ? limit 1";
// The name column is unique, so a name already present makes this insert do nothing instead of
// failing.
constexpr std::string_view record_applied =
    "insert or ignore into __migrations(name) values(?)";

std::expected<bool, SqlError> is_applied(SqlExecutor& executor, const std::string& params) {
  auto answer = executor.query_raw(applied_check, params);
  FENWOLD_TRY(answer);
  if (fenwold::platform::text::trim_white_space(*answer).empty()) {
    return false;
  }
  auto rows = json::from_json<std::vector<json::Value>>(*answer);
  if (!rows) {
    return std::unexpected(SqlError::serialization(rows.error().message()));
  }
  // The answer "[]" means not applied, [{"applied":1}] means applied.
  return !rows->empty();
}

std::expected<void, SqlError> apply(SqlExecutor& executor, const SchemaMigration& migration,
                                    const std::string& params) {
  if (auto begun = executor.begin(); !begun) {
    return begun;
  }
  auto applied = executor.exec(migration.up_sql, "[]");
  if (applied) {
    applied = executor.exec(record_applied, params);
  }
  // The rollback's own outcome is dropped so that the caller gets the error that stopped the
  // migration.
  if (!applied) {
    (void)executor.rollback();
    return std::unexpected(std::move(applied).error());
  }
  return executor.commit();
}

}  // namespace

std::expected<void, SqlError> migrations_run_all_up(SqlExecutor& executor,
                                                    std::span<const SchemaMigration> migrations) {
  FENWOLD_TRY(executor.exec(create_bookkeeping, "[]"));
  for (const SchemaMigration& migration : migrations) {
    // Only the name is compared, so editing the SQL of a recorded migration changes nothing in
    // that database.
    auto params = utils::to_params_json({json::Value(migration.name)});
    FENWOLD_TRY(params);
    auto applied = is_applied(executor, *params);
    FENWOLD_TRY(applied);
    if (*applied) {
      continue;
    }
    if (auto done = apply(executor, migration, *params); !done) {
      return done;
    }
  }
  return {};
}

}  // namespace fenwold_sql_core::migrations
