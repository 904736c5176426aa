#pragma once

#include <string_view>
#include <vector>

#include "commands/signer/signer_results.hpp"
#include "commands/sirl/sirl_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `signer status` and `sirl status` are rendered.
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
