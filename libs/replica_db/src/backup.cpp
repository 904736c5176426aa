#include "fenwold_replica_db/backup.hpp"

#include "fenwold/platform/json/json.hpp"
#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/migrations.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold_replica_db::backup {
namespace json = fenwold::platform::json;
using fenwold_sql_core::SqlError;
using fenwold_sql_core::SqlExecutor;

namespace {

struct RawSchema {
  std::optional<std::string> type;
  std::optional<std::string> name;
  std::optional<std::string> table_name;
  std::optional<std::string> sql;
};

// Runs `read` inside a read transaction, which is ended (rolled back, as
// nothing was written) whatever the outcome.
template <class Read>
auto in_read_transaction(SqlExecutor& executor, Read&& read) -> decltype(read()) {
  FENWOLD_TRY(executor.begin());
  auto result = read();
  auto ended = executor.rollback();
  if (result && !ended) {
    return std::unexpected(std::move(ended).error());
  }
  return result;
}

std::expected<DatabaseBackup, SqlError> read_backup(SqlExecutor& executor) {
  auto schema = load_schema(executor);
  FENWOLD_TRY(schema);
  DatabaseBackup backup{std::string(backup_format_version), std::string(replica_db_version),
                        std::move(*schema), migration_backups(), {}};
  for (const SchemaEntry& entry : backup.schema) {
    if (entry.object_type != "table") {
      continue;
    }
    auto rows = models::finder::run<json::Value>(
        executor, "SELECT * FROM " + escape_identifier(entry.name) + ";", {});
    FENWOLD_TRY(rows);
    backup.data.push_back(TableData{entry.name, std::move(*rows)});
  }
  return backup;
}

}  // namespace
}  // namespace fenwold_replica_db::backup

namespace fenwold::platform::json {
template <>
struct RecordSchema<fenwold_replica_db::backup::RawSchema> {
  using Raw = fenwold_replica_db::backup::RawSchema;
  static constexpr std::string_view name = "RawSchema";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("type", &Raw::type), field("name", &Raw::name),
                                    field("table_name", &Raw::table_name),
                                    field("sql", &Raw::sql)};
};
}  // namespace fenwold::platform::json

namespace fenwold_replica_db::backup {

std::expected<std::vector<SchemaEntry>, SqlError> load_schema(SqlExecutor& executor) {
  auto rows = models::finder::run<RawSchema>(
      executor,
      "select type, name, tbl_name as table_name, sql from sqlite_master where name not like "
      "'sqlite_%' order by type, name",
      {});
  FENWOLD_TRY(rows);
  std::vector<SchemaEntry> schema;
  for (RawSchema& row : *rows) {
    if (!row.name) {
      continue;
    }
    schema.push_back(SchemaEntry{row.type.value_or(""), std::move(*row.name),
                                 std::move(row.table_name), std::move(row.sql)});
  }
  return schema;
}

std::string escape_identifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  quoted += '"';
  return quoted;
}

std::vector<MigrationBackup> migration_backups() {
  std::vector<MigrationBackup> migrations;
  for (const auto& migration : fenwold_replica_db_schema::MIGRATIONS) {
    migrations.push_back(MigrationBackup{std::string(migration.name),
                                         std::string(migration.up_sql),
                                         std::string(migration.down_sql)});
  }
  return migrations;
}

std::expected<DatabaseBackup, SqlError> export_database_backup(SqlExecutor& executor) {
  return in_read_transaction(executor, [&] { return read_backup(executor); });
}

std::expected<std::string, SqlError> export_database_backup_json(SqlExecutor& executor) {
  auto backup = export_database_backup(executor);
  FENWOLD_TRY(backup);
  return json::to_json_compact(*backup);
}

}  // namespace fenwold_replica_db::backup
