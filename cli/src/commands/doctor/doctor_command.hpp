#pragma once

// `doctor`'s argument record: it takes none.
namespace fenwold::commands::doctor {

struct DoctorArgs {};

}  // namespace fenwold::commands::doctor
