#pragma once

#include <variant>

#include "cli/shared_args.hpp"
#include "cli/value_sets.hpp"

// The `local` family's argument records, as the parser hands them over.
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
  struct Export { LocalExportArgs args; };
  struct Backup { LocalBackupArgs args; };
  std::variant<Init, Status, Export, Backup> value{};
};

// The group record: the chosen subcommand.
struct LocalArgs { LocalCommand command; };

}  // namespace fenwold::commands::local
