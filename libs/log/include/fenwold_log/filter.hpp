#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold_log/level.hpp"

namespace fenwold_log {

// Which records pass: comma-separated directives, each a level ("trace",
// "debug", "info", "warn", "error", "off"), a target prefix alone (every
// level of it) or `target=level`. The directive with the longest matching
// target decides; without any directive only errors pass.
class Filter {
 public:
  // Directives that cannot be read are skipped and listed in `ignored`.
  static Filter parse(std::string_view text);

  bool enabled(Level level, std::string_view target) const;

  const std::vector<std::string>& ignored() const { return ignored_; }

 private:
  struct Directive {
    std::string target;            // empty for a bare level
    std::optional<Level> minimum;  // none for "off"
  };

  std::vector<Directive> directives_;
  std::vector<std::string> ignored_;
};

}  // namespace fenwold_log
