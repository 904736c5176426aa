#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fenwold_runner.hpp"

namespace fenwold::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class StartPathTest : public FenwoldTest {};

// OpenSSL is opened on the first TLS connection or NIP-04 message, never at
// start: the dynamic loader's log of the files it loads names neither library.
TEST_F(StartPathTest, CommandsThatNeedNoTlsLoadNoOpenSsl) {
  const std::vector<std::vector<std::string>> commands{
      {"--version"},
      {"--json", "--relay", "wss://a.example", "relay", "list"},
  };
  for (const auto& arguments : commands) {
    SCOPED_TRACE(arguments.front());
    const RunResult result = run(arguments, {{"LD_DEBUG", "files"}});
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    // The log is there, so its silence about OpenSSL means something.
    EXPECT_THAT(result.standard_error, HasSubstr("calling init:"));
    EXPECT_THAT(result.standard_error, Not(HasSubstr("libssl")));
    EXPECT_THAT(result.standard_error, Not(HasSubstr("libcrypto")));
  }
}

}  // namespace
}  // namespace fenwold::e2e
