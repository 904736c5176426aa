# Every dependency is installed by scripts/setup; the build only finds them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
if(FENWOLD_FUZZ)
  # The fuzz build links libc++, and Debian builds the fmt, spdlog and
  # Boost.URL libraries against libstdc++: their header-only forms stand in.
  add_library(fmt::fmt INTERFACE IMPORTED)
  target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
  add_library(spdlog::spdlog INTERFACE IMPORTED)
  target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL)
  target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)
  add_library(fenwold_boost_url_header_only STATIC
    "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/support/boost_url.cpp")
  add_library(Boost::url ALIAS fenwold_boost_url_header_only)
else()
  find_package(fmt REQUIRED)
endif()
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

# A command runs for milliseconds, and every shared library it loads costs
# start-up time, so the libraries Debian also ships as archives are linked
# statically.

# Points the imported target PkgConfig::<prefix> of a pkg-config module at
# the module's static archive and what the archive needs.
function(fenwold_link_archive prefix)
  list(GET ${prefix}_LIBRARIES 0 name)
  find_library(${prefix}_ARCHIVE NAMES lib${name}.a HINTS ${${prefix}_LIBRARY_DIRS} REQUIRED)
  set(needs ${${prefix}_STATIC_LIBRARIES})
  list(REMOVE_ITEM needs ${name})
  set_property(TARGET PkgConfig::${prefix} PROPERTY
    INTERFACE_LINK_LIBRARIES "${${prefix}_ARCHIVE}" ${needs})
endfunction()

# Nostr keys and sealed secrets.
pkg_check_modules(SECP256K1 REQUIRED IMPORTED_TARGET libsecp256k1)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
fenwold_link_archive(SECP256K1)
fenwold_link_archive(SODIUM)

# Nostr events (SHA-256, NIP-04) and the relay pool (Beast, Asio, TLS).
find_package(OpenSSL 3 REQUIRED)
find_package(Boost 1.81 REQUIRED)

# Logging.
if(NOT FENWOLD_FUZZ)
  find_package(spdlog REQUIRED)
endif()

# Runtime archives (tar + gzip).
find_package(LibArchive REQUIRED)
