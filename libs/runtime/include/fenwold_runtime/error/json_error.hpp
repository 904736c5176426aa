#pragma once

#include <filesystem>
#include <string>

namespace fenwold_runtime::error {

// Why a typed JSON file could not be loaded or saved.
class RuntimeJsonError {
 public:
  enum class Kind { NotFound, FileOpen, FileParse, Serialization, Io, Persist };

  static RuntimeJsonError not_found(std::filesystem::path path) {
    return {Kind::NotFound, std::move(path), {}};
  }
  static RuntimeJsonError file_open(std::filesystem::path path, std::string cause) {
    return {Kind::FileOpen, std::move(path), std::move(cause)};
  }
  static RuntimeJsonError file_parse(std::filesystem::path path, std::string cause) {
    return {Kind::FileParse, std::move(path), std::move(cause)};
  }
  static RuntimeJsonError serialization(std::string cause) {
    return {Kind::Serialization, {}, std::move(cause)};
  }
  static RuntimeJsonError io(std::string cause) { return {Kind::Io, {}, std::move(cause)}; }
  // `cause` is the rename's error text.
  static RuntimeJsonError persist(std::string cause) {
    return {Kind::Persist, {}, "failed to persist temporary file: " + cause};
  }

  Kind kind() const { return kind_; }

  // "JSON file does not exist at {path}", "Failed to open JSON file at
  // {path}: {error}", "Failed to parse JSON at {path}: {error}", "Failed to
  // serialize JSON: {error}", "I/O error during JSON write: {error}" or
  // "Failed to persist JSON file to disk: {error}".
  std::string message() const;

 private:
  RuntimeJsonError(Kind kind, std::filesystem::path path, std::string cause)
      : kind_(kind), path_(std::move(path)), cause_(std::move(cause)) {}

  Kind kind_;
  std::filesystem::path path_;  // for the three load errors
  std::string cause_;
};

}  // namespace fenwold_runtime::error
