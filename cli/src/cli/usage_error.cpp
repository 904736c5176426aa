/*
 * Turns a rejected command line into the text shown for it, with the usage line built from the
 * error's path.
 */
#include "cli/usage_error.hpp"

#include <fmt/format.h>

#include "cli/help_page.hpp"

namespace fenwold::cli {

std::string format_usage_error(const UsageError& error,
                               std::string_view program_name) {
  return fmt::format(
      "error: {}\n\nUsage: {}\n\nFor more information, try '--help'.\n",
      error.message, usage_line(error.path, program_name));
}

}  // namespace fenwold::cli
