#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "commands/config/config_views.hpp"
#include "commands/family.hpp"
#include "output/alternative_form.hpp"
#include "output/family_output.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `config` family: the effective configuration.
namespace fenwold::commands::config {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct ConfigCommand {
  struct Show {};
  std::variant<Show> value{};
};

// The group record: the chosen subcommand.
struct ConfigArgs {
  ConfigCommand command;
};

using ConfigShow = output::Alternative<struct ConfigShowTag, ConfigShowView>;

using ConfigResults = output::AlternativeList<ConfigShow>;
using ConfigOutput = output::FamilyOutput<ConfigResults>;
using ConfigResult = output::FamilyResult<ConfigResults>;

extern const Family<ConfigArgs, ConfigResults> family;

}  // namespace fenwold::commands::config

// How `config show` is rendered. No NDJSON items and no quiet line.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::config::ConfigShow> {
  // The migration section lists its actions even when there are none.
  static constexpr bool keeps_empty_actions = true;
  static Rendered render(OutputBuffer& buffer, const commands::config::ConfigShowView& view);
  static std::vector<FieldRow> details(const commands::config::ConfigShowView&) { return {}; }
};

}  // namespace fenwold::output
