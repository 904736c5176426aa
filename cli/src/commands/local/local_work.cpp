/*
 * Does the work of `local backup` and `local export`. Both begin with a view filled in as
 * unconfigured and return it unchanged when there is no replica. Otherwise they read the open
 * replica, write the output and only then turn the view into a success; a step that fails returns
 * its error in place of the view. Backup writes its document piece by piece while reading, whereas
 * export builds the whole text in memory before it writes.
 */
#include "commands/local/local_work.hpp"

#include <sys/stat.h>

#include "error/library_errors.hpp"
#include "fenwold/platform/fs/output_file.hpp"
#include "fenwold/platform/fs/output_stream.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_replica_db/backup.hpp"
#include "fenwold_replica_db/export.hpp"
#include "fenwold_replica_sync/sync_state.hpp"
#include "services/replica/replica_db.hpp"
#include "services/replica/replica_presence.hpp"

namespace fenwold::commands::local {
namespace json = platform::json;
using fenwold_replica_db::export_manifest_rs::ReplicaDbExportManifestRs;
using fenwold_replica_sync::sync_state::FenwoldReplicaSyncStatus;
using error::RuntimeError;
using services::replica::directory_mode;
using services::replica::init_action;
using services::replica::manifest_and_sync_of;
using services::replica::manifest_of;
using services::replica::not_initialized_reason;
using services::replica::open_replica;
using services::replica::replica_present;
using services::replica::replica_sql_error;
using services::replica::source_label;

namespace {

std::vector<std::string> init_actions() { return {std::string(init_action)}; }

std::expected<void, error::RuntimeError> create_parent(const std::filesystem::path& output) {
  // A bare name such as "out.json" has no parent path. It lands in the working directory, so there
  // is no folder to make.
  if (!output.has_parent_path()) {
    return {};
  }
  if (auto created = platform::fs::create_directories(output.parent_path(), directory_mode);
      !created) {
    return std::unexpected(error::io_error(created.error()));
  }
  return {};
}

// The steps both commands take before they read: none when the replica is
// missing (the command then shows its unconfigured view and touches
// nothing), else the open replica, the output checked not to be the
// replica and its folder made.
std::expected<std::optional<fenwold_sql_core::SqliteExecutor>, error::RuntimeError>
open_for_output(const fenwold::config::LocalConfig& local, const std::filesystem::path& output) {
  if (!replica_present(local)) {
    return std::nullopt;
  }
  // The check comes before the folder is made and before the output is opened, so a refused path
  // leaves nothing behind on disk.
  FENWOLD_TRY(ensure_safe_output_path(local.replica_db_path, output));
  // The folder is made before the replica is opened, so it stays in place if the opening then
  // fails.
  FENWOLD_TRY(create_parent(output));
  auto executor = open_replica(local.replica_db_path);
  FENWOLD_TRY(executor);
  return std::move(*executor);
}

// The backup document written into `output` as the rows are read. A file
// is replaced whole, so a failed backup never leaves a torn one behind; a
// device, pipe or open stream is written into.
std::expected<platform::fs::OutputStream, error::RuntimeError> write_backup(
    fenwold_sql_core::SqlExecutor& executor, const std::filesystem::path& output) {
  auto stream = platform::fs::open_output_file(output);
  if (!stream) {
    return std::unexpected(error::io_error(stream.error()));
  }
  // The callback can answer only true or false, so the cause of a failed write is kept here for
  // the error returned below.
  std::optional<platform::fs::FsError> write_failure;
  auto written = fenwold_replica_db::backup::write_database_backup_json(
      executor, [&](std::string_view piece) {
        auto added = stream->write(piece);
        if (!added) {
          write_failure = std::move(added).error();
        }
        // write_failure is never reset, so the answer stays false from the first failed piece on,
        // even if a later piece could be written.
        return !write_failure;
      });
  // A database error is returned first when both kinds of failure are present.
  if (!written) {
    return std::unexpected(replica_sql_error(written.error()));
  }
  // Checked on its own, so that a failed write is an error even when `written` reports none.
  if (write_failure) {
    return std::unexpected(error::io_error(*write_failure));
  }
  // The stream is handed over unfinished; the caller has to call finish on it.
  return std::move(*stream);
}

// The written file's size as the file system tells it. A stream keeps no
// size of its own (an appended log holds more than was written): what it
// was given is its size.
std::expected<std::uint64_t, error::RuntimeError> size_of(const std::filesystem::path& path,
                                                           platform::fs::OutputKind kind,
                                                           std::uint64_t given) {
  if (kind == platform::fs::OutputKind::Stream) {
    return given;
  }
  // stat follows links, so for an output that is a link this is the size of the target.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    // The error is built straight from errno, so no other call may come between the failed stat
    // and this line.
    return std::unexpected(
        error::io_error(platform::fs::FsError::from_errno(platform::fs::FsError::Step::Read)));
  }
  return static_cast<std::uint64_t>(status.st_size);
}

json::Value object(json::Object members) { return json::Value(std::move(members)); }
json::Member member(std::string key, json::Value value) {
  return json::Member{std::move(key), std::move(value), {}};
}

// Nested under "sync" in the json form. The ndjson form writes the same two counts as a line of
// their own.
json::Value sync_counts(const FenwoldReplicaSyncStatus& sync) {
  return object({member("expected_count", json::Value(sync.expected_count)),
                 member("pending_count", json::Value(sync.pending_count))});
}

// The members both forms share. Only `kind` differs: the json form passes a name ending in "_v1",
// the ndjson form the same name without it.
json::Object manifest_members(const ReplicaDbExportManifestRs& manifest, std::string kind) {
  return {member("kind", json::Value(std::move(kind))),
          member("source", json::Value(source_label)),
          member("replica_db_version", json::Value(manifest.replica_db_version)),
          member("backup_format_version", json::Value(manifest.backup_format_version)),
          member("export_version", json::Value(manifest.export_version)),
          member("schema_hash", json::Value(manifest.schema_hash))};
}

// The json form: one pretty object, keys in byte order, no final line feed.
std::string export_json(const ReplicaDbExportManifestRs& manifest,
                        const FenwoldReplicaSyncStatus& sync) {
  // The order in which members are added does not matter, since the writer sorts the keys.
  json::Object members = manifest_members(manifest, "local_export_manifest_v1");
  members.push_back(member("sync", sync_counts(sync)));
  json::Array counts;
  for (const auto& count : manifest.table_counts) {
    counts.push_back(json::encode(count));
  }
  members.push_back(member("table_counts", json::Value(std::move(counts))));
  return json::write_pretty_sorted(object(std::move(members)));
}

// The ndjson form: manifest line, sync line, one line per table; each line
// ends with a line feed.
std::pair<std::string, std::uint64_t> export_ndjson(const ReplicaDbExportManifestRs& manifest,
                                                    const FenwoldReplicaSyncStatus& sync) {
  // The lines are gathered as values first, so that the record count is simply the size of this
  // list.
  std::vector<json::Value> lines;
  lines.push_back(object(manifest_members(manifest, "local_export_manifest")));
  lines.push_back(object({member("kind", json::Value("local_sync_status")),
                          member("expected_count", json::Value(sync.expected_count)),
                          member("pending_count", json::Value(sync.pending_count))}));
  for (const auto& count : manifest.table_counts) {
    lines.push_back(object({member("kind", json::Value("local_table_count")),
                            member("table", json::Value(count.name)),
                            member("row_count", json::Value(count.row_count))}));
  }
  std::string text;
  for (const json::Value& line : lines) {
    text += json::write_compact_sorted(line);
    text += '\n';
  }
  // With three tables this gives 2 + 3 = 5 records, the manifest and sync lines included.
  return {std::move(text), lines.size()};
}

}  // namespace

std::expected<LocalBackupView, error::RuntimeError> backup(
    const fenwold::config::RuntimeConfig& config, const std::filesystem::path& output) {
  const fenwold::config::LocalConfig& local = config.local;
  // Filled in as the answer for a missing replica, so that the early return needs no further
  // change. The size and the versions keep their defaults, 0 and empty.
  LocalBackupView view{.state = LocalBackupState::unconfigured,
                       .source = std::string(source_label),
                       .file = output.string(),
                       .reason = std::string(not_initialized_reason),
                       .actions = init_actions()};
  auto executor = open_for_output(local, output);
  FENWOLD_TRY(executor);
  // There are two layers to look through: a failure was returned by the line above, and an empty
  // optional means that there is no replica.
  if (!*executor) {
    return view;
  }
  auto stream = write_backup(**executor, output);
  FENWOLD_TRY(stream);
  // finish has to come before the size is taken, as a file is put in place only once its document
  // is complete. Its result also tells size_of whether the output was a file or a stream.
  auto written = stream->finish();
  if (!written) {
    return std::unexpected(error::io_error(written.error()));
  }
  auto size = size_of(output, *written, stream->size());
  FENWOLD_TRY(size);
  // The versions are read after the backup is in place, so a failure here returns an error
  // although the output was already written.
  auto manifest = manifest_of(**executor);
  FENWOLD_TRY(manifest);
  // The view becomes a success only after the last step that can return an error, and the reason
  // and next steps of the unconfigured view are dropped with it.
  view.state = LocalBackupState::backup_created;
  view.size_bytes = *size;
  view.backup_format_version = manifest->backup_format_version;
  view.replica_db_version = manifest->replica_db_version;
  view.reason.reset();
  view.actions.clear();
  return view;
}

std::expected<LocalExportView, error::RuntimeError> export_manifest(
    const fenwold::config::RuntimeConfig& config, cli::LocalExportFormat format,
    const std::filesystem::path& output) {
  const fenwold::config::LocalConfig& local = config.local;
  // Decides both the label and the text: a format other than Json is treated as ndjson.
  const bool as_json = format == cli::LocalExportFormat::Json;
  LocalExportView view{.state = LocalExportState::unconfigured,
                       .source = std::string(source_label),
                       .format = as_json ? "json" : "ndjson",
                       .file = output.string(),
                       .reason = std::string(not_initialized_reason),
                       .actions = init_actions()};
  auto executor = open_for_output(local, output);
  FENWOLD_TRY(executor);
  if (!*executor) {
    return view;
  }
  auto read = manifest_and_sync_of(**executor);
  FENWOLD_TRY(read);
  // These names refer into `read`, which must therefore live as long as they are used.
  const auto& [manifest, sync] = *read;
  std::string text;
  if (as_json) {
    text = export_json(manifest, sync);
    view.records = 1;
  } else {
    auto [lines, count] = export_ndjson(manifest, sync);
    text = std::move(lines);
    view.records = count;
  }
  // The output is first written here, when the text is complete, so a failed read of the replica
  // leaves an earlier file as it was.
  if (auto written = platform::fs::write_output_file(output, text); !written) {
    return std::unexpected(error::io_error(written.error()));
  }
  view.state = LocalExportState::exported;
  view.export_version = manifest.export_version;
  view.schema_hash = manifest.schema_hash;
  view.reason.reset();
  view.actions.clear();
  return view;
}

}  // namespace fenwold::commands::local
