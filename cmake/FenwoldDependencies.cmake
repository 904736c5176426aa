# Every dependency is installed by scripts/setup; the build only finds them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# fmt and spdlog are compiled into archives of their own (third_party/fmt,
# third_party/spdlog): a command then loads neither library at start, and
# the fuzz build (libc++) gets them built against its own C++ library.
if(FENWOLD_FUZZ)
  # Debian builds the Boost.URL library against libstdc++: its header-only
  # form stands in.
  add_library(fenwold_boost_url_header_only STATIC
    "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/support/boost_url.cpp")
  add_library(Boost::url ALIAS fenwold_boost_url_header_only)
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

# fenwold_link_archive(<prefix> [NEEDS <libraries>...])
# Points the imported target PkgConfig::<prefix> of a pkg-config module at
# the module's static archive and what the archive needs: the module's own
# list, or NEEDS where the parts the project links need less.
function(fenwold_link_archive prefix)
  cmake_parse_arguments(ARG "" "" "NEEDS" ${ARGN})
  list(GET ${prefix}_LIBRARIES 0 name)
  find_library(${prefix}_ARCHIVE NAMES lib${name}.a HINTS ${${prefix}_LIBRARY_DIRS} REQUIRED)
  set(needs ${${prefix}_STATIC_LIBRARIES})
  list(REMOVE_ITEM needs ${name})
  if(DEFINED ARG_NEEDS)
    set(needs ${ARG_NEEDS})
  endif()
  set_property(TARGET PkgConfig::${prefix} PROPERTY
    INTERFACE_LINK_LIBRARIES "${${prefix}_ARCHIVE}" ${needs})
endfunction()

# Nostr keys and sealed secrets.
pkg_check_modules(SECP256K1 REQUIRED IMPORTED_TARGET libsecp256k1)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
fenwold_link_archive(SECP256K1)
fenwold_link_archive(SODIUM)

# NIP-04 and the relay pool's TLS (Beast, Asio), and URLs. The build takes
# only OpenSSL's headers: platform/openssl stands for OpenSSL::SSL and
# OpenSSL::Crypto and opens the system's shared libraries on first use,
# since static OpenSSL made most of the relocations every start applied.
pkg_check_modules(OPENSSL REQUIRED openssl>=3)
set(Boost_USE_STATIC_LIBS ON)
find_package(Boost 1.81 REQUIRED COMPONENTS url)

# Runtime archives (tar + gzip). Reading tar and gzip and writing to disk
# need only zlib and libacl of the libraries libarchive can use (the
# archive writer only the tests use needs more: see libs/runtime_manager).
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(ACL REQUIRED IMPORTED_TARGET libacl)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
fenwold_link_archive(ZLIB)
fenwold_link_archive(ACL)
fenwold_link_archive(LIBARCHIVE NEEDS PkgConfig::ZLIB PkgConfig::ACL)

