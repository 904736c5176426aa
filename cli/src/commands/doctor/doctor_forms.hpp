/*
 * Declares how the doctor result is shown: render writes the text for people, and details gives no
 * field rows, whatever the view holds.
 */
#pragma once

#include <string_view>
#include <vector>

#include "commands/doctor/doctor_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `doctor` is rendered.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::doctor::Doctor> {
  static constexpr std::string_view command_name = "doctor";
  static Rendered render(OutputBuffer& buffer, const commands::doctor::DoctorView& view);
  static std::vector<FieldRow> details(const commands::doctor::DoctorView&) { return {}; }
};

}  // namespace fenwold::output
