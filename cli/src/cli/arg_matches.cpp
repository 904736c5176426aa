/*
 * Hands an argument's values over by move and erases their entry, so a second take finds nothing.
 */
#include "cli/arg_matches.hpp"

#include <utility>

namespace fenwold::cli {

std::vector<MatchedValue> ArgMatches::take(std::string_view id) {
  auto found = values.find(id);
  if (found == values.end()) {
    return {};
  }
  std::vector<MatchedValue> taken = std::move(found->second);
  values.erase(found);
  return taken;
}

}  // namespace fenwold::cli
