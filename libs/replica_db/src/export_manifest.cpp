/*
 * Builds a manifest that describes a replica database: version strings, the schema with a hash
 * over it, the migrations and a row count per table. The schema is loaded once; its entries are
 * hashed, moved into the manifest and then walked there to count rows, one query per table. A
 * failed schema load or count ends the export with that error, so a partial manifest is not
 * returned.
 */
#include "fenwold_replica_db/export.hpp"

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db/sha256_hex.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold_replica_db::export_manifest_rs {
using fenwold_sql_core::SqlError;
using fenwold_sql_core::SqlExecutor;

namespace {

struct CountRow {
  std::int64_t count = 0;
};

}  // namespace
}  // namespace fenwold_replica_db::export_manifest_rs

namespace fenwold::platform::json {
template <>
struct RecordSchema<fenwold_replica_db::export_manifest_rs::CountRow> {
  using Row = fenwold_replica_db::export_manifest_rs::CountRow;
  static constexpr std::string_view name = "CountRow";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("count", &Row::count)};
};
}  // namespace fenwold::platform::json

namespace fenwold_replica_db::export_manifest_rs {

// A zero byte closes each of the first three fields and 0xff closes the entry, so "ab" + "c" and
// "a" + "bc" give different bytes. Entry order affects the hash, while a null field and an empty
// one hash alike.
std::string schema_hash(const std::vector<backup::SchemaEntry>& schema) {
  std::string bytes;
  for (const backup::SchemaEntry& entry : schema) {
    bytes += entry.object_type;
    bytes += '\0';
    bytes += entry.name;
    bytes += '\0';
    bytes += entry.table_name.value_or("");
    bytes += '\0';
    bytes += entry.sql.value_or("");
    bytes += '\xff';
  }
  return sha256_hex(bytes);
}

std::expected<ReplicaDbExportManifestRs, SqlError> export_manifest(SqlExecutor& executor) {
  auto schema = backup::load_schema(executor);
  FENWOLD_TRY(schema);
  // Braced initialisers run left to right, so the hash is taken before the schema is moved from.
  ReplicaDbExportManifestRs manifest{std::string(export_version),
                                     std::string(backup::replica_db_version),
                                     std::string(backup::backup_format_version),
                                     schema_hash(*schema),
                                     std::move(*schema),
                                     backup::migration_backups(),
                                     {}};
  for (const backup::SchemaEntry& entry : manifest.schema) {
    if (entry.object_type != "table") {
      continue;
    }
    auto rows = models::finder::run<CountRow>(
        executor, "select count(1) as count from " + backup::escape_identifier(entry.name), {});
    FENWOLD_TRY(rows);
    manifest.table_counts.push_back(
        TableCount{entry.name, rows->empty() ? 0 : rows->front().count});
  }
  return manifest;
}

}  // namespace fenwold_replica_db::export_manifest_rs
