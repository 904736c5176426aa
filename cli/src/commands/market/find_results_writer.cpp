#include "commands/market/find_results_writer.hpp"

#include <new>
#include <stdexcept>

#include "commands/market/find_forms.hpp"
#include "output/json_text.hpp"
#include "output/terminal_text.hpp"

namespace fenwold::commands::market {
namespace {

using cli::OutputFormat;
using fenwold::config::Verbosity;

// The depth of the results' items in the pretty view: inside its list,
// inside the view.
constexpr std::size_t pretty_item_depth = 2;

output::RuntimeError out_of_memory() {
  return output::RuntimeError::wrap(output::RuntimeError::Kind::Io, "out of memory");
}

}  // namespace

FindResultsWriter::FindResultsWriter(const fenwold::config::OutputConfig& output) {
  switch (output.format) {
    case cli::OutputFormat::Json:
      forms_.pretty_items = true;
      break;
    case cli::OutputFormat::Ndjson:
      forms_.lines = true;
      break;
    case cli::OutputFormat::Human:
      forms_.keys = output.verbosity == fenwold::config::Verbosity::Quiet;
      forms_.human = !forms_.keys;
      forms_.pretty_items = output.verbosity == fenwold::config::Verbosity::Trace;
      break;
  }
}

void FindResultsWriter::add(const FindResultView& result) {
  if (failure_) {
    return;
  }
  try {
    write(result);
  } catch (const std::bad_alloc&) {
    failure_ = out_of_memory();
  } catch (const std::length_error&) {
    failure_ = out_of_memory();
  }
}

void FindResultsWriter::write(const FindResultView& result) {
  const bool first = results_.count == 0;
  if (forms_.human) {
    block_.clear();
    // Blocks are apart by an empty line.
    output::Rendered step = first ? output::Rendered{} : block_.append("\n");
    if (step) step = render_search_result(block_, result);
    if (!step) {
      failure_ = step.error();
      return;
    }
    cleaner_.add(block_.text());
  }
  if (forms_.keys) {
    results_.keys += output::one_line_value(result.product_key);
    results_.keys += '\n';
  }
  if (forms_.pretty_items) {
    results_.pretty_items += first ? "\n" : ",\n";
    results_.pretty_items.append(2 * pretty_item_depth, ' ');
    output::json_text::append_value(results_.pretty_items, result,
                                    output::json_text::Layout::Pretty, pretty_item_depth);
  }
  if (forms_.lines) {
    output::json_text::append_value(results_.lines, result, output::json_text::Layout::Compact, 0);
    results_.lines += '\n';
  }
  if (first) {
    results_.first = result;
  }
  ++results_.count;
}

std::expected<FindResults, output::RuntimeError> FindResultsWriter::take() {
  if (failure_) {
    return std::unexpected(*failure_);
  }
  results_.human = cleaner_.take();
  return std::move(results_);
}

}  // namespace fenwold::commands::market
