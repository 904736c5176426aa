#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_runtime/error/json_error.hpp"

namespace fenwold_runtime::json_file {

using error::RuntimeJsonError;

// Replaces the file at `path` whole through platform/fs's atomic write: a
// temporary file with the final mode (0600, or `mode`) is written, synced
// and renamed over `path`; on failure it is gone and `path` keeps its old
// content. A link at `path` is followed and the file it
// leads to replaced. Missing folders are created first (at most 0755).
// Failures are Io, or Persist for the rename.
std::expected<void, RuntimeJsonError> atomic_write_json(const std::filesystem::path& path,
                                                        std::string_view bytes,
                                                        std::optional<mode_t> mode);

namespace detail {

// The file's text, or NotFound, FileOpen or FileParse (a read failure).
std::expected<std::string, RuntimeJsonError> read_json_text(const std::filesystem::path& path);

// Whether the file is there; only "no such file" means it is not, any
// other failure to look is FileOpen.
std::expected<bool, RuntimeJsonError> file_exists(const std::filesystem::path& path);

}  // namespace detail

// A T kept in one JSON file, read and written with json::Codec<T>.
template <class T>
class JsonFile {
 public:
  JsonFile(T value, std::filesystem::path path)
      : value_(std::move(value)), path_(std::move(path)) {}

  // Reads exactly one JSON value of type T (white space may follow). A
  // missing file is NotFound.
  static std::expected<JsonFile, RuntimeJsonError> load(std::filesystem::path path) {
    auto text = detail::read_json_text(path);
    FENWOLD_TRY(text);
    auto value = fenwold::platform::json::from_json<T>(*text);
    if (!value) {
      return std::unexpected(RuntimeJsonError::file_parse(path, value.error().message()));
    }
    return JsonFile(std::move(*value), std::move(path));
  }

  // Loads the file, or when there is none saves `make_initial()` there
  // first (default options) and returns it.
  template <class MakeInitial>
  static std::expected<JsonFile, RuntimeJsonError> load_or_create_with(
      std::filesystem::path path, MakeInitial&& make_initial) {
    const auto exists = detail::file_exists(path);
    FENWOLD_TRY(exists);
    if (*exists) {
      return load(std::move(path));
    }
    JsonFile created(std::forward<MakeInitial>(make_initial)(), std::move(path));
    FENWOLD_TRY(created.save());
    return created;
  }

  // Compact JSON, or two-space indented with pretty(); no final newline.
  std::expected<void, RuntimeJsonError> save() const {
    const auto value = fenwold::platform::json::encode(value_);
    const std::string bytes = pretty_ ? fenwold::platform::json::write_pretty(value)
                                      : fenwold::platform::json::write_compact(value);
    return atomic_write_json(path_, bytes, mode_);
  }

  const T& value() const { return value_; }
  T& value() { return value_; }
  const std::filesystem::path& path() const { return path_; }

  std::optional<mode_t> mode() const { return mode_; }
  // The mode the saved file gets; none keeps the temporary file's 0600.
  void set_mode(std::optional<mode_t> mode) { mode_ = mode; }
  bool pretty() const { return pretty_; }
  void set_pretty(bool pretty) { pretty_ = pretty; }

 private:
  T value_;
  std::filesystem::path path_;
  std::optional<mode_t> mode_ = 0600;
  bool pretty_ = false;
};

}  // namespace fenwold_runtime::json_file
