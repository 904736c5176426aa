#pragma once

#include <string_view>
#include <vector>

#include "commands/doctor/doctor_views.hpp"
#include "commands/family.hpp"
#include "output/alternative_form.hpp"
#include "output/family_output.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// `doctor`: a leaf of its own, the readiness of this installation.
namespace fenwold::commands::doctor {

// `doctor`'s argument record: it takes none.
struct DoctorArgs {};

using Doctor = output::Alternative<struct DoctorTag, DoctorView>;

using DoctorResults = output::AlternativeList<Doctor>;
using DoctorOutput = output::FamilyOutput<DoctorResults>;
using DoctorResult = output::FamilyResult<DoctorResults>;

extern const Family<DoctorArgs, DoctorResults> family;

}  // namespace fenwold::commands::doctor

// How `doctor` is rendered.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::doctor::Doctor> {
  static Rendered render(OutputBuffer& buffer, const commands::doctor::DoctorView& view);
  static std::vector<FieldRow> details(const commands::doctor::DoctorView&) { return {}; }
};

}  // namespace fenwold::output
