#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace fenwold::output {

// Where rendered output goes: standard output in the program, a text in
// the trace block and in tests.
class OutputWriter {
 public:
  virtual ~OutputWriter() = default;

  // Writes all of `text` or fails with the system's error.
  virtual std::expected<void, std::error_code> write(std::string_view text) = 0;

  // Writes the pieces one after the other as a single write: by default
  // joined into one text for write().
  virtual std::expected<void, std::error_code> write_pieces(
      std::span<const std::string_view> pieces);
};

// Writes to a file descriptor, retrying short and interrupted writes;
// pieces go out in one gathered write.
class DescriptorWriter final : public OutputWriter {
 public:
  explicit DescriptorWriter(int fd) : fd_(fd) {}
  std::expected<void, std::error_code> write(std::string_view text) override;
  std::expected<void, std::error_code> write_pieces(
      std::span<const std::string_view> pieces) override;

 private:
  int fd_;
};

// Standard output, for output that goes out while a command runs (NDJSON
// lines as their blocks fill); the process writes to it through nothing else
// meanwhile.
OutputWriter& standard_output();

// Collects everything written.
class TextWriter final : public OutputWriter {
 public:
  std::expected<void, std::error_code> write(std::string_view text) override;
  const std::string& text() const { return text_; }

 private:
  std::string text_{};
};

}  // namespace fenwold::output
