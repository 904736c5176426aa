#pragma once

#include <string_view>
#include <vector>

#include "commands/sell/sell_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the `sell` commands are rendered: sentences and capitalised labels,
// no "source: " or "reason: " lines.
namespace fenwold::render {

template <>
struct AlternativeForm<domain::SellAdd> {
  static constexpr std::string_view command_name = "sell add";
  static Rendered render(OutputBuffer& buffer, const domain::SellAddView& view);
  static std::vector<FieldRow> details(const domain::SellAddView&) { return {}; }
};

template <>
struct AlternativeForm<domain::SellShow> {
  static constexpr std::string_view command_name = "sell show";
  static Rendered render(OutputBuffer& buffer, const domain::SellShowView& view);
  static std::vector<FieldRow> details(const domain::SellShowView&) { return {}; }
};

template <>
struct AlternativeForm<domain::SellCheck> {
  static constexpr std::string_view command_name = "sell check";
  static Rendered render(OutputBuffer& buffer, const domain::SellCheckView& view);
  static std::vector<FieldRow> details(const domain::SellCheckView&) { return {}; }
};

template <>
struct AlternativeForm<domain::SellDraftMutation> {
  static constexpr std::string_view command_name = "sell reprice";
  static Rendered render(OutputBuffer& buffer, const domain::SellDraftMutationView& view);
  static std::vector<FieldRow> details(const domain::SellDraftMutationView&) { return {}; }
};

template <>
struct AlternativeForm<domain::SellMutation> {
  static constexpr std::string_view command_name = "sell publish";
  static Rendered render(OutputBuffer& buffer, const domain::SellMutationView& view);
  static std::vector<FieldRow> details(const domain::SellMutationView&) { return {}; }
};

// "Runtime bridge" for "runtime_bridge", any other mode as it is.
std::string publish_mode_label(std::string_view mode);

}  // namespace fenwold::render
