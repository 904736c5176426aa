/*
 * Gives the output layer its form for the signer status result: the command's name, a renderer
 * that writes into a buffer, and detail rows, with both functions defined out of line.
 */
#pragma once

#include <string_view>
#include <vector>

#include "commands/signer/signer_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `signer status` is rendered.

namespace fenwold::output {

template <>
struct AlternativeForm<commands::signer::SignerStatus> {
  static constexpr std::string_view command_name = "signer status";
  static Rendered render(OutputBuffer& buffer, const commands::signer::SignerStatusView& view);
  static std::vector<FieldRow> details(const commands::signer::SignerStatusView& view);
};

}  // namespace fenwold::output
