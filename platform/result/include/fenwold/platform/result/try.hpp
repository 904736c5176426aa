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

// FENWOLD_TRY_ASSIGN(target, result): when `result` holds an error, returns
// it from the enclosing function as FENWOLD_TRY does; otherwise moves the
// value into `target`, which may declare a new variable.
//
//   FENWOLD_TRY_ASSIGN(auto paths, resolve_paths(environment));
//   FENWOLD_TRY_ASSIGN(config.relay, resolve_relay(lookup));
#define FENWOLD_TRY_ASSIGN(target, ...) \
  FENWOLD_TRY_ASSIGN_(FENWOLD_TRY_CONCAT_(fenwold_try_value_, __LINE__), target, __VA_ARGS__)

#define FENWOLD_TRY_ASSIGN_(temporary, target, ...)         \
  auto&& temporary = (__VA_ARGS__);                         \
  if (!temporary.has_value()) {                             \
    return std::unexpected(std::move(temporary).error());   \
  }                                                         \
  target = std::move(*temporary)

#define FENWOLD_TRY_CONCAT_(a, b) FENWOLD_TRY_CONCAT_INNER_(a, b)
#define FENWOLD_TRY_CONCAT_INNER_(a, b) a##b
