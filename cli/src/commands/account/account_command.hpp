#pragma once

#include <string>
#include <variant>

#include "cli/shared_args.hpp"

// The `account` family's argument records, as the parser hands them over.
namespace fenwold::commands::account {

struct AccountImportArgs {
  cli::Path path{};
  bool default_ = false;  // the `--default` flag (`default` is a C++ keyword)
};

struct AccountUseArgs {
  std::string selector{};
};

struct AccountRemoveArgs {
  std::string selector{};
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct AccountCommand {
  struct Create {};
  struct Import { AccountImportArgs args; };
  struct View {};
  struct List {};
  struct Select { AccountUseArgs args; };
  struct ClearDefault {};
  struct Remove { AccountRemoveArgs args; };
  std::variant<Create, Import, View, List, Select, ClearDefault, Remove> value{};
};

// The group record: the chosen subcommand.
struct AccountArgs { AccountCommand command; };

}  // namespace fenwold::commands::account
