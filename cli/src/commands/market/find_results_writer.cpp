/*
 * Formats search results one at a time as they arrive. The constructor chooses from the output
 * configuration which texts are needed, add appends a result to each of those, and take hands them
 * over and starts afresh. Compact JSON lines are written to the stream whenever a block has filled
 * up; the other texts are held until take.
 */
#include "commands/market/find_results_writer.hpp"

#include <new>
#include <stdexcept>
#include <utility>

#include "commands/market/find_forms.hpp"
#include "fenwold/platform/result/try.hpp"
#include "output/json_output.hpp"
#include "output/json_text.hpp"
#include "output/terminal_text.hpp"

namespace fenwold::commands::market {
namespace {

// The depth of the results' items in the pretty view: inside its list,
// inside the view.
constexpr std::size_t pretty_item_depth = 2;

error::RuntimeError out_of_memory() {
  return error::RuntimeError::wrap(error::RuntimeError::Kind::Io, "out of memory");
}

}  // namespace

FindResultsWriter::FindResultsWriter(const fenwold::output::OutputConfig& output,
                                     output::OutputWriter& stream)
    : stream_(stream) {
  switch (output.format) {
    case cli::OutputFormat::Json:
      forms_.pretty_items = true;
      break;
    case cli::OutputFormat::Ndjson:
      forms_.lines = true;
      break;
    case cli::OutputFormat::Human:
      // Quiet output needs only the keys. Trace needs the JSON items as well as the human text.
      forms_.keys = output.verbosity == fenwold::output::Verbosity::Quiet;
      forms_.human = !forms_.keys;
      forms_.pretty_items = output.verbosity == fenwold::output::Verbosity::Trace;
      break;
  }
}

std::expected<void, error::RuntimeError> FindResultsWriter::add(const FindResultView& result) {
  // Building the texts can throw, and both exceptions become an ordinary error here. Parts of the
  // result that were already appended stay in the texts.
  try {
    return write(result);
  } catch (const std::bad_alloc&) {
    return std::unexpected(out_of_memory());
  } catch (const std::length_error&) {
    return std::unexpected(out_of_memory());
  }
}

output::Rendered FindResultsWriter::write(const FindResultView& result) {
  const bool first = std::exchange(first_, false);
  if (forms_.human) {
    FENWOLD_TRY(write_human(result, first));
  }
  if (forms_.keys) {
    texts_.keys.append(output::one_line_value(result.product_key));
    texts_.keys.append("\n");
  }
  if (forms_.pretty_items) {
    // The separator goes before an item, so the last one has no comma after it. The indent below
    // is 2 * 2 = 4 spaces.
    item_.assign(first ? "\n" : ",\n");
    item_.append(2 * pretty_item_depth, ' ');
    output::json_text::append_value(item_, result, output::json_text::Layout::Pretty,
                                    pretty_item_depth);
    texts_.pretty_items.append(item_);
  }
  if (forms_.lines) {
    item_.clear();
    output::json_text::append_value(item_, result, output::json_text::Layout::Compact, 0);
    item_ += '\n';
    texts_.lines.append(item_);
    return stream_full_lines();
  }
  return {};
}

output::Rendered FindResultsWriter::write_human(const FindResultView& result, bool first) {
  block_.clear();
  // Blocks are apart by an empty line.
  output::Rendered step = first ? output::Rendered{} : block_.append("\n");
  if (step) step = render_search_result(block_, result);
  FENWOLD_TRY(step);
  // The block passes through the cleaner before it joins the human text, its separating line feed
  // included.
  cleaner_.add(block_.text());
  cleaner_.move_into(texts_.human);
  return {};
}

output::Rendered FindResultsWriter::stream_full_lines() {
  // Smaller amounts wait for more results, and what is left at the end is returned by take.
  if (texts_.lines.size() < output::TextBlocks::block_size) {
    return {};
  }
  output::OutputText full;
  texts_.lines.borrow_into(full);
  FENWOLD_TRY(output::write_json_once(stream_, full));
  // Cleared only after the write, because `full` borrows its text from these lines. If the write
  // fails they are kept.
  texts_.lines.clear();
  return {};
}

FindResultTexts FindResultsWriter::take() {
  // The next result then starts a new list, without a separator from the last one. The chosen
  // forms stay as they are.
  first_ = true;
  return std::exchange(texts_, FindResultTexts{});
}

}  // namespace fenwold::commands::market
