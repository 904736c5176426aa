#pragma once

#include <expected>
#include <string_view>

#include "fenwold_runtime_manager/contract.hpp"
#include "fenwold_runtime_manager/error.hpp"

namespace fenwold_runtime_manager {

using error::FenwoldRuntimeManagerError;
using model::FenwoldRuntimeManagementContract;

// The runtime-management contract built into the program.
extern const std::string_view MANAGEMENT_CONTRACT_TOML;

inline constexpr std::string_view management_contract_schema = "fenwold-runtime-management";

// Reads `text` as one TOML document into the contract: every top-level key
// required, a record may also be written as an array of its values, keys
// no record declares skipped. Failures: ContractParse with the reader's
// report (syntax, a missing key, a wrong type, schema_version outside u32);
// then SchemaMismatch (found, expected) unless `schema` is exactly
// "fenwold-runtime-management". Reads no file.
std::expected<FenwoldRuntimeManagementContract, FenwoldRuntimeManagerError> parse_contract_str(
    std::string_view text);

}  // namespace fenwold_runtime_manager
