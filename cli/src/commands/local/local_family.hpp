#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "cli/shared_args.hpp"
#include "cli/value_sets.hpp"
#include "commands/family.hpp"
#include "commands/local/local_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"
#include "services/replica/replica_views.hpp"

// The `local` family: the local replica of the market's data.
namespace fenwold::commands::local {

struct LocalExportArgs {
  cli::LocalExportFormat format = cli::LocalExportFormat::Json;
  cli::Path output{};
};

struct LocalBackupArgs {
  cli::Path output{};
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct LocalCommand {
  struct Init {};
  struct Status {};
  struct Export {
    LocalExportArgs args;
  };
  struct Backup {
    LocalBackupArgs args;
  };
  std::variant<Init, Status, Export, Backup> value{};
};

// The group record: the chosen subcommand.
struct LocalArgs {
  LocalCommand command;
};

using LocalBackup = output::Alternative<struct LocalBackupTag, LocalBackupView>;
using LocalExport = output::Alternative<struct LocalExportTag, LocalExportView>;
using LocalInit = output::Alternative<struct LocalInitTag, services::replica::LocalInitView>;
using LocalStatus = output::Alternative<struct LocalStatusTag, services::replica::LocalStatusView>;

using LocalResults = output::AlternativeList<LocalBackup, LocalExport, LocalInit, LocalStatus>;
using LocalOutput = output::FamilyOutput<LocalResults>;
using LocalResult = output::FamilyResult<LocalResults>;

extern const Family<LocalArgs, LocalResults> family;

}  // namespace fenwold::commands::local

// How the `local` commands are rendered. Their Details rows are only the lifted
// "source: " lines.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::local::LocalInit> {
  static Rendered render(OutputBuffer& buffer, const services::replica::LocalInitView& view);
  static std::vector<FieldRow> details(const services::replica::LocalInitView&) { return {}; }
};

template <>
struct AlternativeForm<commands::local::LocalStatus> {
  static Rendered render(OutputBuffer& buffer, const services::replica::LocalStatusView& view);
  static std::vector<FieldRow> details(const services::replica::LocalStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::local::LocalBackup> {
  static Rendered render(OutputBuffer& buffer, const commands::local::LocalBackupView& view);
  static std::vector<FieldRow> details(const commands::local::LocalBackupView&) { return {}; }
};

template <>
struct AlternativeForm<commands::local::LocalExport> {
  static Rendered render(OutputBuffer& buffer, const commands::local::LocalExportView& view);
  static std::vector<FieldRow> details(const commands::local::LocalExportView&) { return {}; }
};

}  // namespace fenwold::output
