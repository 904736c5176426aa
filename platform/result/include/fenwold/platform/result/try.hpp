#pragma once

#include <expected>
#include <utility>

// FENWOLD_TRY(result): when `result` (a std::expected, named or a call)
// holds an error, returns that error from the enclosing function, moved
// out; otherwise does nothing and a named result keeps its value. The
// enclosing function's error type must be constructible from it.
//
//   auto profile = select_profile(environment);
//   FENWOLD_TRY(profile);
//   FENWOLD_TRY(write_file(path, text));
#define FENWOLD_TRY(...)                                              \
  do {                                                                \
    if (auto&& fenwold_try_result_ = (__VA_ARGS__);                   \
        !fenwold_try_result_.has_value()) {                           \
      return std::unexpected(std::move(fenwold_try_result_).error()); \
    }                                                                 \
  } while (false)
