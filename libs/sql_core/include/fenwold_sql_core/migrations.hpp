#pragma once

#include <expected>
#include <span>
#include <string_view>

#include "fenwold_sql_core/sql_error.hpp"
#include "fenwold_sql_core/sql_executor.hpp"

namespace fenwold_sql_core::migrations {

// One schema migration; `down_sql` is kept for backups and never run.
struct SchemaMigration {
  std::string_view name;  // "0002_farm": four digits, "_", a label
  std::string_view up_sql;
  std::string_view down_sql;
};

// Applies, in list order, every migration whose name `__migrations` does
// not record yet: each in its own transaction together with its record.
// The first failure ends the run; the migrations before it stay applied.
std::expected<void, SqlError> migrations_run_all_up(SqlExecutor& executor,
                                                    std::span<const SchemaMigration> migrations);

}  // namespace fenwold_sql_core::migrations
