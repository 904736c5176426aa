/*
 * Checks how the output format is chosen from the command-line flags and the FENWOLD_OUTPUT
 * variable, and how a resolved runtime config reports it. A table pairs flags and a variable with
 * either a format or an error text, and one loop runs each row through the resolver against a fake
 * environment. A second test resolves a whole config to see the dry-run flag arrive.
 */
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fake_environment.hpp"
#include "config/output_settings.hpp"
#include "cli/cli_args.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::cli {
namespace {

using config::testing::FakeEnvironment;

struct FormatCase {
  CliArgs args;
  // Unset (none) and set to an empty string are different cases: the first falls back to Human,
  // the second is an error.
  std::optional<std::string> variable;  // FENWOLD_OUTPUT
  std::optional<OutputFormat> format;   // none when resolution fails
  // Compared only when `format` is none.
  std::string error;
};

CliArgs flags(std::optional<OutputFormat> output, bool json, bool ndjson) {
  CliArgs args;
  args.output = output;
  args.json = json;
  args.ndjson = ndjson;
  return args;
}

TEST(ResolveOutputFormat, TakesFlagsThenTheVariableThenHuman) {
  const std::string both_flags = "flags --json and --ndjson cannot be used together";
  const std::string all_flags = "flags --output, --json, and --ndjson cannot be used together";
  // A flag hides the variable, so "bogus" goes unnoticed beside --json. Combining --output with
  // --json fails even when both ask for JSON. A variable is trimmed, no-break space included, and
  // lower-cased before matching, which is why " YAML " is reported as `yaml`.
  const FormatCase cases[] = {
      {flags(std::nullopt, false, false), std::nullopt, OutputFormat::Human, ""},
      {flags(OutputFormat::Ndjson, false, false), "json", OutputFormat::Ndjson, ""},
      {flags(OutputFormat::Json, true, false), std::nullopt, std::nullopt, all_flags},
      {flags(OutputFormat::Human, false, true), std::nullopt, std::nullopt, all_flags},
      {flags(std::nullopt, true, true), std::nullopt, std::nullopt, both_flags},
      {flags(std::nullopt, true, false), "bogus", OutputFormat::Json, ""},
      {flags(std::nullopt, false, true), "human", OutputFormat::Ndjson, ""},
      {flags(std::nullopt, false, false), " NDJSON\t", OutputFormat::Ndjson, ""},
      {flags(std::nullopt, false, false), "\u00a0Json", OutputFormat::Json, ""},
      {flags(std::nullopt, false, false), "",
       std::nullopt, "FENWOLD_OUTPUT must be `human`, `json`, or `ndjson`, got ``"},
      {flags(std::nullopt, false, false), " YAML ",
       std::nullopt, "FENWOLD_OUTPUT must be `human`, `json`, or `ndjson`, got `yaml`"},
  };
  for (const FormatCase& c : cases) {
    FakeEnvironment::Variables variables;
    // Inserting only a present value keeps an unset variable apart from an empty one.
    if (c.variable) {
      variables.emplace("FENWOLD_OUTPUT", *c.variable);
    }
    // The env file values are empty, so the fake environment is the lone source of the variable.
    const auto format = config::resolve_output_format(
        c.args, config::Lookup(FakeEnvironment(variables), config::EnvFileValues{}));
    if (c.format) {
      // ASSERT leaves the test here, before the dereference below could touch a missing format.
      ASSERT_TRUE(format.has_value()) << format.error().message();
      EXPECT_EQ(*format, *c.format);
    } else {
      ASSERT_FALSE(format.has_value());
      EXPECT_EQ(format.error().message(), c.error);
      // Usage and configuration errors exit with 2.
      EXPECT_EQ(format.error().exit_code(), 2);
    }
  }
}

// With neither a format flag nor the variable given, the format also has to come out as Human.
TEST(RuntimeConfig, CarriesTheDryRunFlag) {
  CliArgs args;
  args.dry_run = true;
  const auto config = config::RuntimeConfig::resolve_with_env_file(
      args, FakeEnvironment(FakeEnvironment::Variables{{"HOME", "/home/u"}}),
      config::EnvFileValues{});
  ASSERT_TRUE(config.has_value()) << config.error().message();
  EXPECT_TRUE(config->output.dry_run);
  EXPECT_EQ(config->output.format, OutputFormat::Human);
}

}  // namespace
}  // namespace fenwold::cli
