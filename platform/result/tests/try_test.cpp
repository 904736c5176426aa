/*
 * Checks the two early-return macros through small functions that succeed or fail by a bool
 * argument. Each helper puts a macro between a source of a std::expected and a result computed
 * from its value, so a test sees either the number or the error that came through. Copyable and
 * move-only payloads are both used.
 */
#include "fenwold/platform/result/try.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Failure {
  std::string text;
};

struct WrappedFailure {
  // Not explicit, because the macro returns a std::unexpected<Failure> that must convert
  // implicitly to this error type.
  WrappedFailure(Failure cause) : text("wrapped: " + cause.text) {}
  std::string text;
};

std::expected<int, Failure> number(bool fails) {
  if (fails) {
    return std::unexpected(Failure{"no number"});
  }
  return 7;
}

std::expected<void, Failure> step(bool fails) {
  if (fails) {
    return std::unexpected(Failure{"step failed"});
  }
  return {};
}

std::expected<int, Failure> doubled(bool fails) {
  auto value = number(fails);
  FENWOLD_TRY(value);
  return *value * 2;
}

std::expected<int, WrappedFailure> after_step(bool fails) {
  FENWOLD_TRY(step(fails));
  return 1;
}

std::expected<std::unique_ptr<int>, std::unique_ptr<Failure>> owned(bool fails) {
  if (fails) {
    return std::unexpected(std::make_unique<Failure>(Failure{"owned"}));
  }
  return std::make_unique<int>(3);
}

std::expected<int, std::unique_ptr<Failure>> read_owned(bool fails) {
  auto value = owned(fails);
  // The error is a unique_ptr, so this compiles only because the macro moves it out.
  FENWOLD_TRY(value);
  return **value;
}

std::expected<int, Failure> assigned_twice(bool first_fails, bool second_fails) {
  // The macro expands to several statements in this scope, which keeps `first` visible below. Its
  // temporary is named after the line, so the second use does not clash.
  FENWOLD_TRY_ASSIGN(const int first, number(first_fails));
  int second = 0;
  FENWOLD_TRY_ASSIGN(second, number(second_fails));
  return first + second;
}

std::expected<int, std::unique_ptr<Failure>> assigned_owned(bool fails) {
  FENWOLD_TRY_ASSIGN(std::unique_ptr<int> value, owned(fails));
  return *value;
}

TEST(Try, PassesTheValueOnOrReturnsTheError) {
  EXPECT_EQ(doubled(false), 14);
  ASSERT_FALSE(doubled(true));
  EXPECT_EQ(doubled(true).error().text, "no number");
}

TEST(Try, TakesACallAndConvertsTheErrorToTheCallersType) {
  EXPECT_EQ(after_step(false), 1);
  ASSERT_FALSE(after_step(true));
  EXPECT_EQ(after_step(true).error().text, "wrapped: step failed");
}

TEST(Try, MovesAnErrorThatCannotBeCopied) {
  EXPECT_EQ(read_owned(false), 3);
  auto failed = read_owned(true);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error()->text, "owned");
}

TEST(TryAssign, DeclaresOrAssignsTheValueOrReturnsTheFirstError) {
  // 7 from each call, 7 + 7 = 14.
  EXPECT_EQ(assigned_twice(false, false), 14);
  ASSERT_FALSE(assigned_twice(true, false));
  EXPECT_EQ(assigned_twice(true, false).error().text, "no number");
  // `first` is already 7 here; the second failure still leaves the function before the sum.
  ASSERT_FALSE(assigned_twice(false, true));
  EXPECT_EQ(assigned_twice(false, true).error().text, "no number");
}

TEST(TryAssign, MovesValuesAndErrorsThatCannotBeCopied) {
  EXPECT_EQ(assigned_owned(false), 3);
  auto failed = assigned_owned(true);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error()->text, "owned");
}

}  // namespace
