#pragma once

#include <expected>
#include <string>

#include "commands/market/find_views.hpp"
#include "config/runtime_config.hpp"
#include "output/output_buffer.hpp"
#include "output/output_writer.hpp"
#include "output/post_process.hpp"
#include "error/runtime_error.hpp"

namespace fenwold::commands::market {

// The sink the rendering gives a search: it writes each result, as the row
// is read, into the texts that the configured output form shows (the
// cleaned human blocks, the quiet keys, the pretty JSON items for JSON and
// for the trace block, or the NDJSON lines), each the text that rendering
// the whole list at once would give. NDJSON lines go out to `stream`
// whenever a block of them is full, at a line end, so the lines held never
// grow past a block; what is left goes out with the rendering. `stream`
// must outlive the writer.
class FindResultsWriter final : public FindResultSink {
 public:
  FindResultsWriter(const fenwold::output::OutputConfig& output, output::OutputWriter& stream);

  // Fails when memory runs out or a streamed write fails (as rendering
  // the lines would: `RuntimeError::Json`).
  std::expected<void, error::RuntimeError> add(const FindResultView& result) override;
  FindResultTexts take() override;

 private:
  output::Rendered write(const FindResultView& result);
  output::Rendered write_human(const FindResultView& result, bool first);
  output::Rendered stream_full_lines();

  struct Forms {
    bool human = false;
    bool keys = false;
    bool pretty_items = false;
    bool lines = false;
  };

  Forms forms_;
  output::OutputWriter& stream_;
  // The first block follows the heading and its empty line.
  output::TextCleaner cleaner_{output::ControlCharacters::Escape,
                               output::TextCleaner::Start::AfterEmptyLine};
  output::OutputBuffer block_{};  // One result's human text, before cleaning
  std::string item_{};            // One result's JSON text
  FindResultTexts texts_{};
  bool first_ = true;  // No result was written yet
};

}  // namespace fenwold::commands::market
