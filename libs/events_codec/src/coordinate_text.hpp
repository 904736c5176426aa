#pragma once

#include <string>

namespace fenwold_events_codec {

// The shortest decimal text that reads back to `value`, never with an
// exponent: "45" for 45.0, "-0.25", "10.40744".
std::string coordinate_text(double value);

}  // namespace fenwold_events_codec
