/*
 * Defines the data that passes through the runtime commands at both ends. On the way in,
 * RuntimeArgs holds a variant that says which subcommand was chosen and carries its arguments. On
 * the way out, a RuntimeResult carries one of four view alternatives with an outcome, or an error.
 * The AlternativeForm specializations then select the text rendering by the type of that
 * alternative.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/family.hpp"
#include "commands/runtime/runtime_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `runtime` family: installing, running and configuring the managed
// daemon.
namespace fenwold::commands::runtime {

struct RuntimeTargetArgs {
  std::string runtime{};
  // Empty when no instance was named; the choice is then left to target resolution.
  std::optional<std::string> instance{};
};

// Repeats the two target fields under the same names, so that the target_args template can bind
// either record.
struct RuntimeConfigSetArgs {
  std::string runtime{};
  std::optional<std::string> instance{};
  std::string key{};
  std::string value{};
};

// `runtime config`: show or set one managed runtime's settings.
struct RuntimeConfigArgs {
  struct Show {
    RuntimeTargetArgs args;
  };
  struct Set {
    RuntimeConfigSetArgs args;
  };
  // A default-built record holds Show, the first alternative, so it reads settings rather than
  // changing them.
  std::variant<Show, Set> value{};
};

// The parsed subcommand, one alternative per subcommand in table order.
struct RuntimeCommand {
  // Most alternatives carry the same payload, yet each is its own type, so a visitor can tell the
  // subcommands apart by type alone.
  struct Install {
    RuntimeTargetArgs args;
  };
  struct Uninstall {
    RuntimeTargetArgs args;
  };
  struct Status {
    RuntimeTargetArgs args;
  };
  struct Start {
    RuntimeTargetArgs args;
  };
  struct Stop {
    RuntimeTargetArgs args;
  };
  struct Restart {
    RuntimeTargetArgs args;
  };
  struct Logs {
    RuntimeTargetArgs args;
  };
  struct Config {
    RuntimeConfigArgs args;
  };
  // A default-built command holds Install with an empty runtime name, not an empty state, so the
  // variant has to be set before the command is run.
  std::variant<Install, Uninstall, Status, Start, Stop, Restart, Logs, Config> value{};
};

struct RuntimeArgs {
  RuntimeCommand command;
};

using RuntimeAction = output::Alternative<struct RuntimeActionTag, RuntimeActionView>;
using RuntimeStatus = output::Alternative<struct RuntimeStatusTag, RuntimeStatusView>;
using RuntimeLogs = output::Alternative<struct RuntimeLogsTag, RuntimeLogsView>;
using RuntimeConfigShow =
    output::Alternative<struct RuntimeConfigShowTag, RuntimeManagedConfigView>;

using RuntimeResults =
    output::AlternativeList<RuntimeAction, RuntimeStatus, RuntimeLogs, RuntimeConfigShow>;
using RuntimeOutput = output::FamilyOutput<RuntimeResults>;
using RuntimeResult = output::FamilyResult<RuntimeResults>;

// The extern declaration gives the const object external linkage; without it the definition would
// be private to its own source file.
extern const Family<RuntimeArgs, RuntimeResults> family;

}  // namespace fenwold::commands::runtime

// How the `runtime` commands are rendered. None has NDJSON items or a
// quiet line; their Details rows are only the lifted "source: " line.
namespace fenwold::output {

// This one form serves the lifecycle actions and config set, which share the action view.
template <>
struct AlternativeForm<commands::runtime::RuntimeAction> {
  static Rendered render(OutputBuffer& buffer, const commands::runtime::RuntimeActionView& view);
  static std::vector<FieldRow> details(const commands::runtime::RuntimeActionView&) { return {}; }
};

template <>
struct AlternativeForm<commands::runtime::RuntimeStatus> {
  static Rendered render(OutputBuffer& buffer, const commands::runtime::RuntimeStatusView& view);
  static std::vector<FieldRow> details(const commands::runtime::RuntimeStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::runtime::RuntimeLogs> {
  static Rendered render(OutputBuffer& buffer, const commands::runtime::RuntimeLogsView& view);
  static std::vector<FieldRow> details(const commands::runtime::RuntimeLogsView&) { return {}; }
};

template <>
struct AlternativeForm<commands::runtime::RuntimeConfigShow> {
  static Rendered render(OutputBuffer& buffer,
                         const commands::runtime::RuntimeManagedConfigView& view);
  static std::vector<FieldRow> details(const commands::runtime::RuntimeManagedConfigView&) {
    return {};
  }
};

}  // namespace fenwold::output
