#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold/platform/process/process.hpp"

namespace fenwold::e2e {

namespace process = platform::process;

// What one run of `fenwold` left behind.
struct RunResult {
  int exit_code = -1;
  std::string standard_output;
  std::string standard_error;
};

// Runs the built `fenwold` with a fresh HOME (unless a test sets HOME), an
// empty working directory and no environment beyond HOME and the variables
// a test adds.
class FenwoldTest : public ::testing::Test {
 protected:
  FenwoldTest() {
    std::filesystem::create_directory(home());
    std::filesystem::create_directory(work());
  }

  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path work() const { return root_ / "work"; }

  // A run that hangs fails its test instead of holding up the whole suite.
  static constexpr std::chrono::milliseconds run_deadline{60'000};

  RunResult run(std::vector<std::string> arguments,
          std::vector<process::EnvironmentVariable> environment = {}) const {
    return run_program(FENWOLD_BINARY, std::move(arguments), std::move(environment));
  }

  // run(), but where root's overrides of file permissions are dropped, so a
  // file the owner may not read or write is as closed to the run as it
  // would be to a user.
  RunResult run_bound_by_permissions(
      std::vector<std::string> arguments,
      std::vector<process::EnvironmentVariable> environment = {}) const {
    if (::geteuid() != 0) {
      return run(std::move(arguments), std::move(environment));
    }
    arguments.insert(arguments.begin(),
                     {"--bounding-set", "-dac_override,-dac_read_search", FENWOLD_BINARY});
    return run_program("/usr/bin/setpriv", std::move(arguments), std::move(environment));
  }

  // The run must end as a usage error: nothing on standard output, exit 2.
  std::string usage_error(std::vector<std::string> arguments) const {
    const RunResult result = run(std::move(arguments));
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.standard_output, "");
    return result.standard_error;
  }

  // The run must be refused after parsing with this one error line.
  void expect_refusal(std::vector<std::string> arguments, const std::string& message,
                      std::vector<process::EnvironmentVariable> environment = {}) const {
    const RunResult result = run(arguments, std::move(environment));
    EXPECT_EQ(result.exit_code, 2) << arguments.back();
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, message + "\n");
  }

 private:
  RunResult run_program(const std::filesystem::path& program, std::vector<std::string> arguments,
                        std::vector<process::EnvironmentVariable> environment) const {
    const bool sets_home =
        std::any_of(environment.begin(), environment.end(),
                    [](const auto& variable) { return variable.name == "HOME"; });
    if (!sets_home) {
      environment.push_back({"HOME", home().string()});
    }
    process::ProcessRequest request{
        .program = program,
        .arguments = std::move(arguments),
        .environment = std::move(environment),
        .working_directory = work(),
        .deadline = run_deadline,
    };
    auto result = process::run_process(request);
    if (!result) {
      ADD_FAILURE() << result.error().message();
      return {};
    }
    if (std::holds_alternative<process::TimedOut>(result->termination)) {
      ADD_FAILURE() << "fenwold did not finish within " << run_deadline.count() << " ms";
      return {};
    }
    const auto* exited = std::get_if<process::Exited>(&result->termination);
    if (exited == nullptr) {
      ADD_FAILURE() << "fenwold was ended by signal "
                    << std::get<process::Signaled>(result->termination).signal;
      return {};
    }
    return RunResult{exited->code, std::move(result->standard_output),
               std::move(result->standard_error)};
  }

  platform::fs::testing::TempFolder temp_;
  const std::filesystem::path root_ = temp_.path();
};

}  // namespace fenwold::e2e
