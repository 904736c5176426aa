#pragma once

#include <string>

namespace fenwold::platform::json {

// The shortest decimal text that reads back to `number`: plain when the
// decimal exponent is small ("1.0", "0.0001", "123.45"), else scientific
// ("1e21", "1.5e-7"). Zero is "0.0" or "-0.0"; not-a-number is "NaN" and
// the infinities "inf" and "-inf". Never depends on the locale.
std::string float_text(double number);

}  // namespace fenwold::platform::json
