/*
 * Builds the text of a FenwoldRuntimeManagerError from its kind and its fields. The kind is an
 * index into a table of templates, whose `{}` marks are filled from the fields, so the table and
 * the Kind enum have to keep the same order.
 */
#include "fenwold_runtime_manager/error.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "fenwold/platform/text/placeholders.hpp"

namespace fenwold_runtime_manager::error {

namespace {

// A kind added or moved in the enum needs the same change here, or later kinds get their
// neighbour's text. Giving fewer entries than the array size still compiles and leaves empty
// templates at the end. The last entry is two literals that the compiler joins, as no comma parts
// them.
constexpr std::array<std::string_view, 34> templates{
    "parse runtime management contract: {}",
    "runtime management schema `{}` does not match `{}`",
    "management mode `{}` not found in runtime management contract",
    "management mode `{}` does not support profile `{}`",
    "management mode `{}` has no shared path layout",
    "unknown root class `{}` in runtime management contract",
    "runtime `{}` has no bootstrap entry in runtime management contract",
    "read runtime instance registry {}: {}",
    "parse runtime instance registry {}: {}",
    "serialize runtime instance registry: {}",
    "create runtime instance registry parent {}: {}",
    "write runtime instance registry {}: {}",
    "create directory {}: {}",
    "copy runtime binary from {} to {}: {}",
    "serialize runtime instance metadata: {}",
    "write runtime instance metadata {}: {}",
    "write managed file {}: {}",
    "read managed file {}: {}",
    "open runtime log file {}: {}",
    "spawn managed runtime process {}: {}",
    "write pid file {}: {}",
    "read pid file {}: {}",
    "parse pid file {}: invalid contents `{}`",
    "remove managed path {}: {}",
    "set file permissions for {}: {}",
    "signal pid {} with {}: {}",
    "stop pid {}: {}",
    "unsupported archive format `{}` for {}",
    "unpack archive {}: {}",
    "{}",
    "{}",
    "{} id `{}` must be one normal path component",
    "lock managed instance {}: {}",
    "instance id `{}` may not hold `.unpack-` or `.previous-`, which name an install's staging "
    "folders",
};

}  // namespace

std::string FenwoldRuntimeManagerError::message() const {
  // Callers must list the fields in template order. For example, the fields "/a" and "denied" with
  // "create directory {}: {}" give "create directory /a: denied".
  return fenwold::platform::text::fill_placeholders(templates[static_cast<std::size_t>(kind_)],
                                                    fields_);
}

}  // namespace fenwold_runtime_manager::error
