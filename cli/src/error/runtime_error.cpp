/*
 * Derives an error's display text and exit code from one table row picked by its kind.
 */
#include "error/runtime_error.hpp"

#include <fmt/format.h>

#include <array>

namespace fenwold::error {
namespace {

// `format` needs one `{}` field, which receives the error's text.
struct KindRow {
  std::string_view format;
  std::uint8_t exit_code;
};

// Indexed by `RuntimeError::Kind`.
constexpr std::array<KindRow, 10> kind_rows{{
    {"{}", 2},
    {"failed to initialize logging: {}", 1},
    {"accounts error: {}", 1},
    {"replica sql error: {}", 1},
    {"replica sync error: {}", 1},
    {"failed to serialize json output: {}", 1},
    {"failed to write output: {}", 1},
    {"runtime manager error: {}", 1},
    {"runtime distribution error: {}", 1},
    {"{} is not implemented yet", 1},
}};

// Unchecked index: a new kind needs its row at the same position.
const KindRow& row_of(RuntimeError::Kind kind) {
  return kind_rows[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string RuntimeError::message() const {
  // The format is known only at run time, hence `fmt::runtime`. The text goes in as an argument,
  // so its own braces stay literal.
  return fmt::format(fmt::runtime(row_of(kind_).format), text_);
}

std::uint8_t RuntimeError::exit_code() const { return row_of(kind_).exit_code; }

}  // namespace fenwold::error
