/*
 * Pins the display text and exit code of the top-level error for each way of building one: a
 * wrapped cause, a plain message, an added note and an unimplemented subject.
 */
#include "error/runtime_error.hpp"

#include <string>

#include <gtest/gtest.h>

namespace fenwold::error {
namespace {

using Kind = RuntimeError::Kind;

struct WrapCase {
  Kind kind;
  std::string message;
};

// Message and NotImplemented are left out of the table: the first has no prefix and exits with 2,
// the second puts its text in front.
TEST(RuntimeError, PrefixesEachWrappedCauseAndExitsWithOne) {
  const WrapCase cases[] = {
      {Kind::Logging, "failed to initialize logging: boom"},
      {Kind::Accounts, "accounts error: boom"},
      {Kind::ReplicaSql, "replica sql error: boom"},
      {Kind::ReplicaSync, "replica sync error: boom"},
      {Kind::Json, "failed to serialize json output: boom"},
      {Kind::Io, "failed to write output: boom"},
      {Kind::RuntimeManager, "runtime manager error: boom"},
      {Kind::RuntimeDistribution, "runtime distribution error: boom"},
  };
  for (const WrapCase& c : cases) {
    const RuntimeError error = RuntimeError::wrap(c.kind, "boom");
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(error.message(), c.message);
    // The expected message is printed on failure to tell which row broke.
    EXPECT_EQ(error.exit_code(), 1) << c.message;
  }
}

TEST(RuntimeError, ShowsAMessageAloneAndExitsWithTwo) {
  // Braces in the text are not format fields.
  const RuntimeError error = RuntimeError::message("bad {value} `x`");
  EXPECT_EQ(error.message(), "bad {value} `x`");
  EXPECT_EQ(error.exit_code(), 2);
}

// The note joins the stored cause, not the finished message, so the Io prefix still appears once
// and in front.
TEST(RuntimeError, ANoteFollowsTheTextAndKeepsTheKind) {
  const RuntimeError noted = RuntimeError::wrap(Kind::Io, "boom").with_note("; job-1 was sent");
  EXPECT_EQ(noted.message(), "failed to write output: boom; job-1 was sent");
  EXPECT_EQ(noted.exit_code(), 1);
}

// The backquotes belong to the subject passed in; the format adds none.
TEST(RuntimeError, NamesWhatIsNotImplementedAndExitsWithOne) {
  const RuntimeError error = RuntimeError::not_implemented("`market search`");
  EXPECT_EQ(error.message(), "`market search` is not implemented yet");
  EXPECT_EQ(error.exit_code(), 1);
}

}  // namespace
}  // namespace fenwold::error
