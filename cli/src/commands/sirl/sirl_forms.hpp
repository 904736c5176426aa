/*
 * Gives the output layer its form for the sirl status result, asking for the stand-alone text so
 * that the command prints its own title, which the copy inside `signer status` lacks; there are no
 * detail rows.
 */
#pragma once

#include <string_view>
#include <vector>

#include "commands/sirl/sirl_results.hpp"
#include "commands/sirl/sirl_status_human.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `sirl status` is rendered.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::sirl::SirlStatus> {
  static constexpr std::string_view command_name = "sirl status";
  static Rendered render(OutputBuffer& buffer, const commands::sirl::SirlStatusView& view) {
    return commands::sirl::render_sirl_status(buffer, view, true);
  }
  static std::vector<FieldRow> details(const commands::sirl::SirlStatusView&) { return {}; }
};

}  // namespace fenwold::output
