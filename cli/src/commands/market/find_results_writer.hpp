#pragma once

#include <expected>
#include <optional>

#include "commands/market/find_views.hpp"
#include "config/runtime_config.hpp"
#include "output/output_buffer.hpp"
#include "output/post_process.hpp"
#include "error/runtime_error.hpp"

namespace fenwold::commands::market {

// Writes a search's results, one at a time as the rows are read, into the
// texts that the configured output form shows: the cleaned human blocks,
// the quiet keys, the pretty JSON items (for JSON and for the trace
// block) or the NDJSON lines. Each text is what rendering the whole list at
// once would have given.
class FindResultsWriter {
 public:
  explicit FindResultsWriter(const fenwold::output::OutputConfig& output);

  void add(const FindResultView& result);

  // The results written, or the failure of the first result that could
  // not be (memory ran out).
  std::expected<FindResults, error::RuntimeError> take();

 private:
  void write(const FindResultView& result);

  struct Forms {
    bool human = false;
    bool keys = false;
    bool pretty_items = false;
    bool lines = false;
  };

  Forms forms_;
  // The first block follows the heading and its empty line.
  output::TextCleaner cleaner_{output::ControlCharacters::Escape,
                               output::TextCleaner::Start::AfterEmptyLine};
  output::OutputBuffer block_{};  // One result's human text, before cleaning
  FindResults results_{};
  std::optional<error::RuntimeError> failure_{};
};

}  // namespace fenwold::commands::market
