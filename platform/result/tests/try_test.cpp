#include "fenwold/platform/result/try.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Failure {
  std::string text;
};

struct WrappedFailure {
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
  FENWOLD_TRY(value);
  return **value;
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

}  // namespace
