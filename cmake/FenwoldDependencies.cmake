# Every dependency is installed by scripts/setup; the build only finds them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)

if(FENWOLD_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(FENWOLD_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

set(FENWOLD_CACHE_DIR "$ENV{HOME}/.cache/fenwold-build" CACHE PATH
    "Folder where scripts/setup keeps downloaded third-party sources")
if(DEFINED ENV{FENWOLD_CACHE_DIR})
  set(FENWOLD_CACHE_DIR "$ENV{FENWOLD_CACHE_DIR}" CACHE PATH "" FORCE)
endif()

# Nostr keys and sealed secrets.
pkg_check_modules(SECP256K1 REQUIRED IMPORTED_TARGET libsecp256k1)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

# Nostr events (SHA-256, NIP-04) and the relay pool (Beast, Asio, TLS).
find_package(OpenSSL 3 REQUIRED)
find_package(Boost 1.81 REQUIRED)

# Logging.
find_package(spdlog REQUIRED)

# Runtime archives (tar + gzip).
find_package(LibArchive REQUIRED)
