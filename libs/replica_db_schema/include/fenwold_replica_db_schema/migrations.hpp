#pragma once

#include <array>

#include "fenwold_sql_core/migrations.hpp"

namespace fenwold_replica_db_schema {

// The replica's 20 migrations in the order of application, "0000_init" to
// "0019_repair_missing_indexes": 19 tables and 4 named indexes.
extern const std::array<fenwold_sql_core::migrations::SchemaMigration, 20> MIGRATIONS;

}  // namespace fenwold_replica_db_schema
