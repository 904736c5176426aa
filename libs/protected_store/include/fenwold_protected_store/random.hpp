#pragma once

#include <cstdint>
#include <expected>
#include <span>

#include "fenwold_protected_store/error.hpp"

namespace fenwold_protected_store {

// Fills `buffer` from the operating system's secure random source, or fails
// with EntropyUnavailable. An empty buffer succeeds without touching it.
std::expected<void, error::FenwoldProtectedStoreError> fill_random_bytes(
    std::span<std::uint8_t> buffer);

}  // namespace fenwold_protected_store
