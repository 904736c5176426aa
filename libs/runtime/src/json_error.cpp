/*
 * Turns the stored kind, path and cause into one line of text, with the path used just for the
 * load errors.
 */
#include "fenwold_runtime/error/json_error.hpp"

#include <fmt/format.h>

namespace fenwold_runtime::error {

std::string RuntimeJsonError::message() const {
  switch (kind_) {
    case Kind::NotFound:
      return fmt::format("JSON file does not exist at {}", path_.string());
    case Kind::FileOpen:
      return fmt::format("Failed to open JSON file at {}: {}", path_.string(), cause_);
    case Kind::FileParse:
      return fmt::format("Failed to parse JSON at {}: {}", path_.string(), cause_);
    case Kind::Serialization:
      return fmt::format("Failed to serialize JSON: {}", cause_);
    case Kind::Io:
      return fmt::format("I/O error during JSON write: {}", cause_);
    case Kind::Persist:
      // The cause from persist() already starts with "failed to persist temporary file: ", so the
      // text carries both prefixes.
      return fmt::format("Failed to persist JSON file to disk: {}", cause_);
  }
  return cause_;
}

}  // namespace fenwold_runtime::error
