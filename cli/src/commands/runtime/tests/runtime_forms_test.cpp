/*
 * Pins the text and JSON that the runtime commands print for an action and for a status. Each test
 * builds a `RuntimeOutput` by hand and passes it through the `human` and `json` helpers, so no
 * runtime is touched. The checks centre on optional parts: what is left out when a field is unset
 * or a list is empty, and where the two forms differ.
 */
#include <string>

#include <gtest/gtest.h>

#include "commands/runtime/runtime_family.hpp"
#include "output/human_output.hpp"
#include "output/json_output.hpp"
#include "output/output_writer.hpp"

namespace fenwold::output {
namespace {

using output::Verbosity;
namespace managed = fenwold_runtime_manager::managed;

// A failed render becomes the text `render failed`, which then shows up in the failing comparison.
std::string human(commands::runtime::RuntimeOutput output,
                  output::Verbosity verbosity = output::Verbosity::Normal) {
  // None of these renders the trace, which alone shows a command name.
  return human_output(output, verbosity, {}).value_or("render failed");
}

std::string json(const commands::runtime::RuntimeOutput& output) {
  TextWriter writer;
  EXPECT_TRUE(render_json_to(writer, output).has_value());
  return writer.text();
}

// A complete action view with `next_step` left unset, so a test can check its absence first and
// then fill it in.
commands::runtime::RuntimeActionView config_set_view() {
  return {.action = "config_set",
          .runtime_id = "fenwoldd",
          .instance_id = "local",
          .instance_source = "bootstrap_default",
          .runtime_group = "active_managed_target",
          .state = managed::ManagedRuntimeActionState::configured,
          .source = "generic runtime-management command family",
          .detail = "updated"};
}

TEST(RuntimeForms, AnActionReadsItsActionWithBlanksAndShowsANextStepOnlyWhenThere) {
  commands::runtime::RuntimeOutput output{commands::runtime::RuntimeAction{config_set_view()}};
  // The heading turns `config_set` into `config set`, while the JSON below keeps the underscore
  // for programs to match on. Values line up two blanks after the longest label, `mutates
  // bindings`.
  EXPECT_EQ(human(output),
            "runtime · fenwoldd · config set\n\n"
            "runtime\n"
            "  runtime           fenwoldd\n"
            "  instance          local\n"
            "  instance source   bootstrap_default\n"
            "  group             active_managed_target\n"
            "  state             configured\n"
            "  mutates bindings  no\n\n"
            "detail: updated\n");
  EXPECT_NE(json(output).find("\"action\": \"config_set\""), std::string::npos);
  // An unset next step leaves its key out of the JSON altogether; it is not written as null.
  EXPECT_EQ(json(output).find("next_step"), std::string::npos);

  commands::runtime::RuntimeActionView with_step = config_set_view();
  with_step.action = "odd";
  with_step.next_step = "fenwold runtime start fenwoldd";
  output.result = commands::runtime::RuntimeAction{with_step};
  // The next step follows directly on the detail line, with no blank line between them.
  EXPECT_NE(human(output).find("detail: updated\nnext step: fenwold runtime start fenwoldd\n"),
            std::string::npos);
  // The source appears in a closing Details block at verbose level; the normal text above has no
  // such block.
  EXPECT_TRUE(human(output, output::Verbosity::Verbose)
                  .ends_with("Details\n  Source  generic runtime-management command family\n"));
}

// Leaves paths, record and lifecycle actions unset, as for a runtime that is not known.
TEST(RuntimeForms, AStatusWithoutPathsOrRecordHasNeitherBlock) {
  const commands::runtime::RuntimeOutput output{commands::runtime::RuntimeStatus{
      {.runtime_id = "nothing",
       .instance_id = "default",
       .instance_source = "implicit_default",
       .runtime_group = "unknown",
       .management_posture = "unknown_runtime",
       .state = managed::ManagedRuntimeStatusState::unknown_runtime,
       .source = "s",
       .detail = "d",
       .install_state = fenwold_runtime_manager::model::ManagedRuntimeInstallState::NotInstalled,
       .health_state = managed::ManagedRuntimeHealthState::not_installed,
       .health_source = "registry_absent",
       .registry_path = "/r"}}};
  const std::string text = human(output);
  // The registry row is directly followed by the detail, which leaves no room for a paths or
  // record block in between.
  EXPECT_TRUE(text.ends_with("  registry         /r\n\ndetail: d\n")) << text;
  EXPECT_EQ(text.find("lifecycle actions"), std::string::npos);
  const std::string written = json(output);
  EXPECT_EQ(written.find("instance_paths"), std::string::npos);
  EXPECT_EQ(written.find("instance_record"), std::string::npos);
  // An empty action list is dropped from the human text but stays in the JSON as `[]`, so readers
  // of the JSON can count on the key.
  EXPECT_NE(written.find("\"lifecycle_actions\": []"), std::string::npos) << written;
}

}  // namespace
}  // namespace fenwold::output
