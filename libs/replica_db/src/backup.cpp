/*
 * Writes the replica as one JSON document, pushed piece by piece to a caller's sink: versions,
 * schema and migrations first, then the rows of each table. The string export collects those
 * pieces and the struct export parses that string, so every form comes from the same writer. A
 * sink that returns false stops the writing, and the caller sees a plain false instead of an
 * error.
 */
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

// Fields are optional so that a NULL column does not fail the whole read; load_schema then decides
// for each field whether to default it, keep it or drop the row.
struct RawSchema {
  std::optional<std::string> type;
  std::optional<std::string> name;
  std::optional<std::string> table_name;
  std::optional<std::string> sql;
};

// `"key":` for the next member of an object.
void append_key(std::string& out, std::string_view key) {
  json::append_string(out, key);
  out += ':';
}

// The document up to the first table's rows: versions, schema, migrations
// and the opening of "data".
std::string document_head(const std::vector<SchemaEntry>& schema) {
  std::string head = "{";
  append_key(head, "format_version");
  json::append_string(head, backup_format_version);
  head += ',';
  append_key(head, "replica_db_version");
  json::append_string(head, replica_db_version);
  head += ',';
  append_key(head, "schema");
  head += json::to_json_compact(schema);
  head += ',';
  append_key(head, "migrations");
  head += json::to_json_compact(migration_backups());
  head += ',';
  // This member comes last because its array is left open for write_backup to fill and close.
  append_key(head, "data");
  head += '[';
  return head;
}

// Writes the document, each table's rows as the executor hands them out.
std::expected<bool, SqlError> write_backup(SqlExecutor& executor, const PieceSink& on_piece) {
  auto schema = load_schema(executor);
  FENWOLD_TRY(schema);
  if (!on_piece(document_head(*schema))) {
    return false;
  }
  bool first = true;
  for (const SchemaEntry& entry : *schema) {
    if (entry.object_type != "table") {
      continue;
    }
    // The comma goes before each table except the first, so skipped indexes and views leave no
    // stray one.
    std::string opening = first ? "{" : ",{";
    first = false;
    append_key(opening, "name");
    json::append_string(opening, entry.name);
    opening += ',';
    append_key(opening, "rows");
    if (!on_piece(opening)) {
      return false;
    }
    // A table name cannot be a bound parameter, so it is quoted into the statement text.
    auto taken = executor.query_raw_pieces(
        "SELECT * FROM " + escape_identifier(entry.name) + ";", "[]", on_piece);
    FENWOLD_TRY(taken);
    // After a stop the sink is not called again, and the text it has received is an unclosed
    // document.
    if (!*taken || !on_piece("}")) {
      return false;
    }
  }
  // With no tables this directly follows the head and gives "data":[]}.
  return on_piece("]}");
}

}  // namespace
}  // namespace fenwold_replica_db::backup

namespace fenwold::platform::json {
// Must come before load_schema, whose call to run<RawSchema> needs this specialization; hence the
// namespace is closed and reopened.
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

// The sort fixes the order of both the schema list and the table data. A row without a name is
// dropped; one without a type gets an empty type, which write_backup does not treat as a table.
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

// Doubles each inner quote, as SQL requires: a"b becomes "a""b".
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

// Taken from the compiled-in list, not from the database, so it does not show which migrations
// were applied.
std::vector<MigrationBackup> migration_backups() {
  std::vector<MigrationBackup> migrations;
  for (const auto& migration : fenwold_replica_db_schema::MIGRATIONS) {
    migrations.push_back(MigrationBackup{std::string(migration.name),
                                         std::string(migration.up_sql),
                                         std::string(migration.down_sql)});
  }
  return migrations;
}

std::expected<bool, SqlError> write_database_backup_json(SqlExecutor& executor,
                                                         const PieceSink& on_piece) {
  // The schema query and the table reads are separate statements; the shared read transaction
  // keeps a write between them from mixing two states.
  return in_read_transaction(executor, [&] { return write_backup(executor, on_piece); });
}

std::expected<std::string, SqlError> export_database_backup_json(SqlExecutor& executor) {
  std::string text;
  auto written = write_database_backup_json(executor, [&](std::string_view piece) {
    text += piece;
    // This sink never asks to stop, so only an error needs checking below.
    return true;
  });
  FENWOLD_TRY(written);
  return text;
}

// Holds the full text and the parsed struct in memory together while it reads.
std::expected<DatabaseBackup, SqlError> export_database_backup(SqlExecutor& executor) {
  auto text = export_database_backup_json(executor);
  FENWOLD_TRY(text);
  auto backup = json::from_json<DatabaseBackup>(*text);
  if (!backup) {
    return std::unexpected(SqlError::serialization(backup.error().message()));
  }
  return std::move(*backup);
}

}  // namespace fenwold_replica_db::backup
