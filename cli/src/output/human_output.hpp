#pragma once

#include <expected>
#include <string>

#include "output/command_output.hpp"
#include "output/output_text.hpp"
#include "output/runtime_error.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::output {

// The complete human text of a result at this verbosity, ready for one
// write: the quiet line where the result has one at quiet verbosity, else
// the cleaned renderer text, the Details block at verbose and trace, and
// the Trace block (command name and pretty JSON) at trace. Control
// characters other than line feed and tab are escaped. Fails with
// "human render output was not utf8: {}" or "trace render output was not
// utf8: {}", or with a renderer's error. The pieces may borrow from the
// output's view, which must outlive them.
std::expected<OutputText, RuntimeError> human_output_text(const CommandOutput& output,
                                                          config::Verbosity verbosity);

// The same as one text.
std::expected<std::string, RuntimeError> human_output(const CommandOutput& output,
                                                      config::Verbosity verbosity);

}  // namespace fenwold::output
