#pragma once

#include <string_view>
#include <vector>

#include "output/command_output.hpp"
#include "output/alternative_forms.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `signer status` and `sirl status` are rendered; included by
// alternative_forms.hpp after the primary template.
namespace fenwold::render {

template <>
struct AlternativeForm<domain::SignerStatus> {
  static constexpr std::string_view command_name = "signer status";
  static Rendered render(OutputBuffer& buffer, const domain::SignerStatusView& view);
  static std::vector<FieldRow> details(const domain::SignerStatusView& view);
};

template <>
struct AlternativeForm<domain::SirlStatus> {
  static constexpr std::string_view command_name = "sirl status";
  static Rendered render(OutputBuffer& buffer, const domain::SirlStatusView& view);
  static std::vector<FieldRow> details(const domain::SirlStatusView& view);
};

}  // namespace fenwold::render
