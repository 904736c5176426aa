#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "commands/family.hpp"
#include "services/signer/signer_status_view.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `signer` family: the signer's readiness.
namespace fenwold::commands::signer {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct SignerCommand {
  struct Status {};
  std::variant<Status> value{};
};

// The group record: the chosen subcommand.
struct SignerArgs {
  SignerCommand command;
};

using SignerStatus =
    output::Alternative<struct SignerStatusTag, services::signer::SignerStatusView>;

using SignerResults = output::AlternativeList<SignerStatus>;
using SignerOutput = output::FamilyOutput<SignerResults>;
using SignerResult = output::FamilyResult<SignerResults>;

extern const Family<SignerArgs, SignerResults> family;

}  // namespace fenwold::commands::signer

// How `signer status` is rendered.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::signer::SignerStatus> {
  static Rendered render(OutputBuffer& buffer, const services::signer::SignerStatusView& view);
  static std::vector<FieldRow> details(const services::signer::SignerStatusView& view);
};

}  // namespace fenwold::output
