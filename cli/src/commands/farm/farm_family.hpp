/*
 * Defines the types that tie the `farm` group together, from parsed arguments to rendered output.
 * An argument record travels inside FarmCommand to its handler, whose view comes back as one of
 * the FarmResults alternatives. The tag types make those alternatives distinct for overload and
 * template selection, and the AlternativeForm specializations pick the renderer by that type.
 * Adding a command that has its own result therefore touches the variant, the result list and the
 * specializations.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/value_sets.hpp"
#include "commands/family.hpp"
#include "commands/farm/farm_publish_views.hpp"
#include "commands/farm/farm_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `farm` family: the farm draft, its readiness and its publication.
namespace fenwold::commands::farm {

// Used by both Check and Show, which differ by their alternative in FarmCommand and not by their
// arguments.
struct FarmScopedArgs {
  std::optional<cli::FarmScope> scope{};
};

// Absent members let a progressive init tell what was given from what a stored draft may already
// hold.
struct FarmInitArgs {
  std::optional<cli::FarmScope> scope{};
  std::optional<std::string> farm_d_tag{};
  std::optional<std::string> name{};
  std::optional<std::string> display_name{};
  std::optional<std::string> about{};
  std::optional<std::string> website{};
  std::optional<std::string> picture{};
  std::optional<std::string> banner{};
  std::optional<std::string> location{};
  std::optional<std::string> city{};
  std::optional<std::string> region{};
  std::optional<std::string> country{};
  std::optional<std::string> delivery_method{};
};

// The field is an enum, so by the time a handler runs, an unknown field word can no longer occur;
// the value is still raw text.
struct FarmSetArgs {
  std::optional<cli::FarmScope> scope{};
  cli::FarmFieldArg field = cli::FarmFieldArg::Name;
  std::vector<std::string> value{};
};

// The key and the session id stay absent unless given, and no default is invented at this level.
struct FarmPublishArgs {
  std::optional<cli::FarmScope> scope{};
  std::optional<std::string> idempotency_key{};
  std::optional<std::string> signer_session_id{};
  bool print_job = false;
  bool print_event = false;
};

// Name, location and delivery method can't be absent here, though the types still allow empty
// strings.
struct FarmSetupArgs {
  std::optional<cli::FarmScope> scope{};
  std::optional<std::string> farm_d_tag{};
  std::string name{};
  std::optional<std::string> display_name{};
  std::optional<std::string> about{};
  std::optional<std::string> website{};
  std::optional<std::string> picture{};
  std::optional<std::string> banner{};
  std::string location{};
  std::optional<std::string> city{};
  std::optional<std::string> region{};
  std::optional<std::string> country{};
  std::string delivery_method{};
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct FarmCommand {
  struct Init {
    FarmInitArgs args;
  };
  struct Set {
    FarmSetArgs args;
  };
  struct Publish {
    FarmPublishArgs args;
  };
  struct Setup {
    FarmSetupArgs args;
  };
  struct Check {
    FarmScopedArgs args;
  };
  struct Show {
    FarmScopedArgs args;
  };
  // The wrapper structs keep Check and Show apart although both hold FarmScopedArgs; a variant of
  // the bare records would have the same type twice and couldn't be selected by type.
  std::variant<Init, Set, Publish, Setup, Check, Show> value{};
};

// The group record: the chosen subcommand.
struct FarmArgs {
  FarmCommand command;
};

using FarmShow = output::Alternative<struct FarmShowTag, FarmGetView>;
using FarmSet = output::Alternative<struct FarmSetTag, FarmSetView>;
// `farm setup` and `farm init` share one alternative.
using FarmSetup = output::Alternative<struct FarmSetupTag, FarmSetupView>;
using FarmCheck = output::Alternative<struct FarmCheckTag, FarmStatusView>;
using FarmPublish = output::Alternative<struct FarmPublishTag, FarmPublishView>;

using FarmResults = output::AlternativeList<FarmShow, FarmSet, FarmSetup, FarmCheck, FarmPublish>;
using FarmOutput = output::FamilyOutput<FarmResults>;
using FarmResult = output::FamilyResult<FarmResults>;

// Defined once in the source file with constant initialization, so it can be referred to from
// other static objects.
extern const Family<FarmArgs, FarmResults> family;

}  // namespace fenwold::commands::farm

// How the farm commands are rendered. Only `farm publish` has Details rows: its
// lifted "source: " line.
namespace fenwold::output {

// The specializations belong in this header, because a use that instantiates the primary template
// before seeing them would make the program ill-formed.
template <>
struct AlternativeForm<commands::farm::FarmShow> {
  static Rendered render(OutputBuffer& buffer, const commands::farm::FarmGetView& view);
  static std::vector<FieldRow> details(const commands::farm::FarmGetView&) { return {}; }
};

template <>
struct AlternativeForm<commands::farm::FarmSet> {
  static Rendered render(OutputBuffer& buffer, const commands::farm::FarmSetView& view);
  static std::vector<FieldRow> details(const commands::farm::FarmSetView&) { return {}; }
};

// Serves init as well as setup, since both return the FarmSetup alternative.
template <>
struct AlternativeForm<commands::farm::FarmSetup> {
  static Rendered render(OutputBuffer& buffer, const commands::farm::FarmSetupView& view);
  static std::vector<FieldRow> details(const commands::farm::FarmSetupView&) { return {}; }
};

// Handles a ready draft and an unready one alike; the view's state selects the text.
template <>
struct AlternativeForm<commands::farm::FarmCheck> {
  static Rendered render(OutputBuffer& buffer, const commands::farm::FarmStatusView& view);
  static std::vector<FieldRow> details(const commands::farm::FarmStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::farm::FarmPublish> {
  static Rendered render(OutputBuffer& buffer, const commands::farm::FarmPublishView& view);
  static std::vector<FieldRow> details(const commands::farm::FarmPublishView&) { return {}; }
};

}  // namespace fenwold::output
