#include "render/render_output.hpp"

#include <fmt/format.h>

namespace fenwold::render {

std::expected<void, domain::RuntimeError> render_output(
    const domain::CommandOutput& output, const runtime::OutputConfig&) {
  return std::unexpected(domain::RuntimeError::not_implemented(
      fmt::format("rendering of `{}`", domain::alternative_name(output.alternative))));
}

}  // namespace fenwold::render
