#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold_runtime::error {

// The failure of a protected local secret file. The path is the secret
// file's, except for CreateDir, which names the folder.
class RuntimeProtectedFileError {
 public:
  using FsError = fenwold::platform::fs::FsError;

  struct CreateDir {
    std::filesystem::path path;
    FsError source;
  };
  struct Io {
    std::filesystem::path path;
    FsError source;
  };
  struct Seal {
    std::filesystem::path path;
    std::string message;
  };
  struct Decode {
    std::filesystem::path path;
    std::string message;
  };
  struct Open {
    std::filesystem::path path;
    std::string message;
  };
  struct Permissions {
    std::filesystem::path path;
    std::string message;
  };

  using Alternative =
      std::variant<CreateDir, Io, Seal, Decode, Open, Permissions>;

  RuntimeProtectedFileError(Alternative alternative)
      : alternative_(std::move(alternative)) {}

  const Alternative& alternative() const { return alternative_; }
  template <class A>
  bool is() const {
    return std::holds_alternative<A>(alternative_);
  }

  // "failed to create directory {path}: {source}",
  // "protected secret file io error at {path}: {source}",
  // "failed to seal protected secret file {path}: {message}",
  // "failed to decode protected secret file {path}: {message}",
  // "failed to open protected secret file {path}: {message}",
  // "failed to update secret permissions for {path}: {message}".
  std::string message() const;

  // The alternative's name with its fields, such as
  // `Io { path: "/x", source: "No such file or directory" }`.
  std::string debug() const;

  // The operating system's error of CreateDir and Io.
  std::optional<FsError> cause() const;

 private:
  Alternative alternative_;
};

}  // namespace fenwold_runtime::error
