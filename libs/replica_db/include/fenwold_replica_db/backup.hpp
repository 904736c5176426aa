#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold_sql_core/sql_error.hpp"
#include "fenwold_sql_core/sql_executor.hpp"

namespace fenwold_replica_db::backup {

inline constexpr std::string_view backup_format_version = "1.0.0";
inline constexpr std::string_view replica_db_version = "0.1.0-alpha.2";

// One table or index as SQLite records it.
struct SchemaEntry {
  std::string object_type;  // "table" or "index"
  std::string name;
  std::optional<std::string> table_name;  // The table the object belongs to
  std::optional<std::string> sql;         // Its creation text

  friend bool operator==(const SchemaEntry&, const SchemaEntry&) = default;
};

struct MigrationBackup {
  std::string name;
  std::string up_sql;
  std::string down_sql;
};

struct TableData {
  std::string name;
  std::vector<fenwold::platform::json::Value> rows;  // Row objects, keys in byte order
};

// The whole content of a replica: schema, migration texts and every row.
struct DatabaseBackup {
  std::string format_version;
  std::string replica_db_version;
  std::vector<SchemaEntry> schema;
  std::vector<MigrationBackup> migrations;
  std::vector<TableData> data;
};

// The replica's tables and indexes without SQLite's internal objects,
// ordered by type, then name.
std::expected<std::vector<SchemaEntry>, fenwold_sql_core::SqlError> load_schema(
    fenwold_sql_core::SqlExecutor& executor);

// `name` in double quotes, each double quote in it doubled.
std::string escape_identifier(std::string_view name);

// Takes one piece of a text after another; false stops the writer.
using PieceSink = std::function<bool(std::string_view)>;

// The backup as compact JSON without a final line feed, handed to
// `on_piece` in pieces as the rows are read, so that neither the rows nor
// the text are ever held whole. The tables are read inside one read
// transaction, so a writer in another process cannot make the backup mix
// states from before and after its change. The result says whether every
// piece was taken; after a failure the text handed out is unfinished.
std::expected<bool, fenwold_sql_core::SqlError> write_database_backup_json(
    fenwold_sql_core::SqlExecutor& executor, const PieceSink& on_piece);

// The same text, whole.
std::expected<std::string, fenwold_sql_core::SqlError> export_database_backup_json(
    fenwold_sql_core::SqlExecutor& executor);

// The same document read back as values.
std::expected<DatabaseBackup, fenwold_sql_core::SqlError> export_database_backup(
    fenwold_sql_core::SqlExecutor& executor);

// The texts of every migration in list order.
std::vector<MigrationBackup> migration_backups();

}  // namespace fenwold_replica_db::backup

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db::backup::SchemaEntry> {
  using Entry = fenwold_replica_db::backup::SchemaEntry;
  static constexpr std::string_view name = "SchemaEntry";
  static constexpr FieldList fields{field("object_type", &Entry::object_type),
                                    field("name", &Entry::name),
                                    field("table_name", &Entry::table_name).omit_if_absent(),
                                    field("sql", &Entry::sql).omit_if_absent()};
};

template <>
struct RecordSchema<fenwold_replica_db::backup::MigrationBackup> {
  using Migration = fenwold_replica_db::backup::MigrationBackup;
  static constexpr std::string_view name = "MigrationBackup";
  static constexpr FieldList fields{field("name", &Migration::name),
                                    field("up_sql", &Migration::up_sql),
                                    field("down_sql", &Migration::down_sql)};
};

template <>
struct RecordSchema<fenwold_replica_db::backup::TableData> {
  using Table = fenwold_replica_db::backup::TableData;
  static constexpr std::string_view name = "TableData";
  static constexpr FieldList fields{field("name", &Table::name), field("rows", &Table::rows)};
};

template <>
struct RecordSchema<fenwold_replica_db::backup::DatabaseBackup> {
  using Backup = fenwold_replica_db::backup::DatabaseBackup;
  static constexpr std::string_view name = "DatabaseBackup";
  static constexpr FieldList fields{field("format_version", &Backup::format_version),
                                    field("replica_db_version", &Backup::replica_db_version),
                                    field("schema", &Backup::schema),
                                    field("migrations", &Backup::migrations),
                                    field("data", &Backup::data)};
};

}  // namespace fenwold::platform::json
