#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fenwold::output {

// A command's output as pieces that go out together in one write: texts it
// owns and texts it borrows from the result being rendered, so a large
// part of a result is written where it already is instead of being copied.
class OutputText {
 public:
  void append(std::string text);
  // `text` must stay alive and unchanged until the output is written.
  void borrow(std::string_view text);

  std::span<const std::string_view> pieces() const { return pieces_; }
  bool empty() const { return pieces_.empty(); }
  // The pieces as one text.
  std::string joined() const;

 private:
  std::deque<std::string> owned_{};  // A deque never moves what it holds
  std::vector<std::string_view> pieces_{};
};

}  // namespace fenwold::output
