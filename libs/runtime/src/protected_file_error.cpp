/*
 * Turns a protected-file error, stored as one of several alternatives, into a readable sentence, a
 * struct-like debug text and the file-system error behind it. Each member function hands the
 * stored alternative to std::visit with a stateless visitor, and overload resolution picks the
 * wording. CreateDir and Io carry a file-system error and take their text from its message(); the
 * other four carry a finished message string, so they have no cause to give back.
 */
#include "fenwold_runtime/error/protected_file_error.hpp"

#include <string_view>

#include <fmt/format.h>

namespace fenwold_runtime::error {
namespace {

using E = RuntimeProtectedFileError;

// There is no catch-all overload here or in DebugOf, so an alternative added without its own
// wording stops the build at std::visit.
struct MessageOf {
  std::string operator()(const E::CreateDir& e) const {
    return fmt::format("failed to create directory {}: {}", e.path.string(),
                       e.source.message());
  }
  std::string operator()(const E::Io& e) const {
    return fmt::format("protected secret file io error at {}: {}",
                       e.path.string(), e.source.message());
  }
  std::string operator()(const E::Seal& e) const {
    return fmt::format("failed to seal protected secret file {}: {}",
                       e.path.string(), e.message);
  }
  std::string operator()(const E::Decode& e) const {
    return fmt::format("failed to decode protected secret file {}: {}",
                       e.path.string(), e.message);
  }
  std::string operator()(const E::Open& e) const {
    return fmt::format("failed to open protected secret file {}: {}",
                       e.path.string(), e.message);
  }
  std::string operator()(const E::Permissions& e) const {
    return fmt::format("failed to update secret permissions for {}: {}",
                       e.path.string(), e.message);
  }
};

// The doubled braces print as single ones, and {:?} quotes and escapes the path and text. For
// example, /a with "File exists" gives CreateDir { path: "/a", source: "File exists" }.
std::string debug_form(std::string_view name, const std::filesystem::path& path,
                       std::string_view field, std::string_view text) {
  return fmt::format("{} {{ path: {:?}, {}: {:?} }}", name, path.string(),
                     field, text);
}

struct DebugOf {
  std::string operator()(const E::CreateDir& e) const {
    return debug_form("CreateDir", e.path, "source", e.source.message());
  }
  std::string operator()(const E::Io& e) const {
    return debug_form("Io", e.path, "source", e.source.message());
  }
  std::string operator()(const E::Seal& e) const {
    return debug_form("Seal", e.path, "message", e.message);
  }
  std::string operator()(const E::Decode& e) const {
    return debug_form("Decode", e.path, "message", e.message);
  }
  std::string operator()(const E::Open& e) const {
    return debug_form("Open", e.path, "message", e.message);
  }
  std::string operator()(const E::Permissions& e) const {
    return debug_form("Permissions", e.path, "message", e.message);
  }
};

struct CauseOf {
  std::optional<E::FsError> operator()(const E::CreateDir& e) const {
    return e.source;
  }
  std::optional<E::FsError> operator()(const E::Io& e) const {
    return e.source;
  }
  // Takes Seal, Decode, Open and Permissions; for CreateDir and Io the non-template overloads win
  // as equally exact matches. A new alternative that carries a source would land here silently and
  // report no cause until it gets its own overload.
  template <class Other>
  std::optional<E::FsError> operator()(const Other&) const {
    return std::nullopt;
  }
};

}  // namespace

std::string RuntimeProtectedFileError::message() const {
  return std::visit(MessageOf{}, alternative_);
}

std::string RuntimeProtectedFileError::debug() const {
  return std::visit(DebugOf{}, alternative_);
}

std::optional<RuntimeProtectedFileError::FsError>
RuntimeProtectedFileError::cause() const {
  return std::visit(CauseOf{}, alternative_);
}

}  // namespace fenwold_runtime::error
