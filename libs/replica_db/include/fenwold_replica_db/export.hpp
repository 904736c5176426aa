#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold_replica_db/backup.hpp"
#include "fenwold_sql_core/sql_error.hpp"
#include "fenwold_sql_core/sql_executor.hpp"

namespace fenwold_replica_db::export_manifest_rs {

inline constexpr std::string_view export_version = "1";

struct TableCount {
  std::string name;
  std::int64_t row_count = 0;
};

// A replica described without its rows.
struct ReplicaDbExportManifestRs {
  std::string export_version;
  std::string replica_db_version;
  std::string backup_format_version;
  std::string schema_hash;  // 64 lower-case hexadecimal digits
  std::vector<backup::SchemaEntry> schema;
  std::vector<backup::MigrationBackup> migrations;
  std::vector<TableCount> table_counts;  // In schema order
};

// SHA-256 over each entry's type, name, table and creation text, each
// ended by 0x00 (the last by 0xFF); rows and migrations do not count.
std::string schema_hash(const std::vector<backup::SchemaEntry>& schema);

// Versions, schema hash, schema, migrations and the row count of every table.
std::expected<ReplicaDbExportManifestRs, fenwold_sql_core::SqlError> export_manifest(
    fenwold_sql_core::SqlExecutor& executor);

}  // namespace fenwold_replica_db::export_manifest_rs

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db::export_manifest_rs::TableCount> {
  using Count = fenwold_replica_db::export_manifest_rs::TableCount;
  static constexpr std::string_view name = "TableCount";
  static constexpr FieldList fields{field("name", &Count::name),
                                    field("row_count", &Count::row_count)};
};

}  // namespace fenwold::platform::json
