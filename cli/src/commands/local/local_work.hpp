#pragma once

#include <expected>
#include <filesystem>

#include "cli/value_sets.hpp"
#include "commands/local/local_views.hpp"
#include "error/runtime_error.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::local {

// The backup document, written into `output` as the rows are read,
// through platform/fs's open_output_file: a file is replaced whole once
// the document is complete, a device or pipe is written into.
std::expected<LocalBackupView, error::RuntimeError> backup(
    const fenwold::config::RuntimeConfig& config, const std::filesystem::path& output);

// The export manifest as JSON or NDJSON, written to `output` as backup
// does.
std::expected<LocalExportView, error::RuntimeError> export_manifest(
    const fenwold::config::RuntimeConfig& config, cli::LocalExportFormat format,
    const std::filesystem::path& output);

// Refuses an output that is the replica file itself, however it is spelled
// (".", "..", a link): an existing output by device and inode, a new one
// by its resolved folder and name. "output path {} would overwrite the
// local replica database".
std::expected<void, error::RuntimeError> ensure_safe_output_path(
    const std::filesystem::path& replica_db_path, const std::filesystem::path& output);

}  // namespace fenwold::commands::local
