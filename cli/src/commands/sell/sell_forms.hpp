#pragma once

#include <string_view>
#include <vector>

#include "commands/sell/sell_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the `sell` commands are rendered: sentences and capitalised labels,
// no "source: " or "reason: " lines.
namespace fenwold::commands::sell {

// "Runtime bridge" for "runtime_bridge", any other mode as it is.
std::string publish_mode_label(std::string_view mode);

}  // namespace fenwold::commands::sell

namespace fenwold::output {

template <>
struct AlternativeForm<commands::sell::SellAdd> {
  static constexpr std::string_view command_name = "sell add";
  static Rendered render(OutputBuffer& buffer, const commands::sell::SellAddView& view);
  static std::vector<FieldRow> details(const commands::sell::SellAddView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sell::SellShow> {
  static constexpr std::string_view command_name = "sell show";
  static Rendered render(OutputBuffer& buffer, const commands::sell::SellShowView& view);
  static std::vector<FieldRow> details(const commands::sell::SellShowView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sell::SellCheck> {
  static constexpr std::string_view command_name = "sell check";
  static Rendered render(OutputBuffer& buffer, const commands::sell::SellCheckView& view);
  static std::vector<FieldRow> details(const commands::sell::SellCheckView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sell::SellDraftMutation> {
  static constexpr std::string_view command_name = "sell reprice";
  static Rendered render(OutputBuffer& buffer, const commands::sell::SellDraftMutationView& view);
  static std::vector<FieldRow> details(const commands::sell::SellDraftMutationView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sell::SellMutation> {
  static constexpr std::string_view command_name = "sell publish";
  static Rendered render(OutputBuffer& buffer, const commands::sell::SellMutationView& view);
  static std::vector<FieldRow> details(const commands::sell::SellMutationView&) { return {}; }
};

}  // namespace fenwold::output
