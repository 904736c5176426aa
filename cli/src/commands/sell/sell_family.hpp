#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/shared_args.hpp"
#include "commands/family.hpp"
#include "commands/sell/sell_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `sell` family: listings in the seller's words, over the local draft
// file and the `listing` publication. `sell check` always succeeds, the
// publishing commands take their outcome from the state, the others
// succeed unless they fail.
namespace fenwold::commands::sell {

struct SellAddArgs {
  std::string product{};
  std::optional<cli::Path> file{};
  std::optional<std::string> title{};
  std::optional<std::string> category{};
  std::optional<std::string> summary{};
  std::optional<std::string> pack{};
  std::optional<std::string> price_expr{};
  std::optional<std::string> stock{};
};

struct SellShowArgs {
  cli::Path file{};
};

struct SellRepriceArgs {
  cli::Path file{};
  std::string price_expr{};
};

struct SellRestockArgs {
  cli::Path file{};
  std::string available{};
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct SellCommand {
  struct Add {
    SellAddArgs args;
  };
  struct Show {
    SellShowArgs args;
  };
  struct Check {
    cli::ListingFileArgs args;
  };
  struct Publish {
    cli::ListingMutationArgs args;
  };
  struct Update {
    cli::ListingMutationArgs args;
  };
  struct Pause {
    cli::ListingMutationArgs args;
  };
  struct Reprice {
    SellRepriceArgs args;
  };
  struct Restock {
    SellRestockArgs args;
  };
  std::variant<Add, Show, Check, Publish, Update, Pause, Reprice, Restock> value{};
};

// The group record: the chosen subcommand.
struct SellArgs {
  SellCommand command;
};

using SellAdd = output::Alternative<struct SellAddTag, SellAddView>;
using SellShow = output::Alternative<struct SellShowTag, SellShowView>;
using SellCheck = output::Alternative<struct SellCheckTag, SellCheckView>;
using SellDraftMutation = output::Alternative<struct SellDraftMutationTag, SellDraftMutationView>;
using SellMutation = output::Alternative<struct SellMutationTag, SellMutationView>;

using SellResults =
    output::AlternativeList<SellAdd, SellShow, SellCheck, SellDraftMutation, SellMutation>;
using SellOutput = output::FamilyOutput<SellResults>;
using SellResult = output::FamilyResult<SellResults>;

extern const Family<SellArgs, SellResults> family;

}  // namespace fenwold::commands::sell

// How the `sell` commands are rendered: sentences and capitalised labels,
// no "source: " or "reason: " lines.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::sell::SellAdd> {
  static Rendered render(OutputBuffer& buffer, const commands::sell::SellAddView& view);
  static std::vector<FieldRow> details(const commands::sell::SellAddView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sell::SellShow> {
  static Rendered render(OutputBuffer& buffer, const commands::sell::SellShowView& view);
  static std::vector<FieldRow> details(const commands::sell::SellShowView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sell::SellCheck> {
  static Rendered render(OutputBuffer& buffer, const commands::sell::SellCheckView& view);
  static std::vector<FieldRow> details(const commands::sell::SellCheckView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sell::SellDraftMutation> {
  static Rendered render(OutputBuffer& buffer, const commands::sell::SellDraftMutationView& view);
  static std::vector<FieldRow> details(const commands::sell::SellDraftMutationView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sell::SellMutation> {
  static Rendered render(OutputBuffer& buffer, const commands::sell::SellMutationView& view);
  static std::vector<FieldRow> details(const commands::sell::SellMutationView&) { return {}; }
};

}  // namespace fenwold::output
