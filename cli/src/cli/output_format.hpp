#pragma once

namespace fenwold::cli {

// How a command's result is written to standard output.
enum class OutputFormat { Human, Json, Ndjson };

}  // namespace fenwold::cli
