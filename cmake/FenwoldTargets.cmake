# Helpers that give every target of the project the same flags and layout.

# g++ 12 at -O3 takes some std::string building for overlapping copies,
# some copies of empty std::optional values for reads of uninitialised
# memory and some std::vector appends for writes past the end. Those false
# positives come and go with unrelated inlining, and the test build
# (unoptimised) never sees the last two, so in optimised builds these
# warnings stay warnings.
set(FENWOLD_OLD_GCC $<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>)
set(FENWOLD_OLD_GCC_OPTIMISED $<AND:${FENWOLD_OLD_GCC},$<NOT:$<CONFIG:Debug>>>)
# Field tables are written with brace elision, FieldList{a, b, c} for
# FieldList{a, {b, {c}}}, which clang's -Wall reports at every table.
set(FENWOLD_WARNINGS -Wall -Wextra -Werror
  $<$<CXX_COMPILER_ID:Clang>:-Wno-missing-braces>
  $<${FENWOLD_OLD_GCC}:-Wno-error=restrict>
  $<${FENWOLD_OLD_GCC_OPTIMISED}:-Wno-error=maybe-uninitialized>
  $<${FENWOLD_OLD_GCC_OPTIMISED}:-Wno-error=stringop-overflow>)
set(FENWOLD_SANITIZERS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
# On undefined behaviour a test build's program stops at a trap instruction
# where a call would hand the runtime a record of the check. Unoptimised,
# every source carried megabytes of those records: they took up to a fifth
# of its compile time, and every run's leak scan read them all (a run of
# the program took 0.44 s, now 0.04 s). Every check stays (the dynamic type
# check keeps its runtime call), and the address sanitizer reports a trap
# with its stack (handle_sigill, the default of every program below). The
# fuzz build (clang) keeps the runtime's reports.
if(FENWOLD_SANITIZE AND NOT FENWOLD_FUZZ)
  set(FENWOLD_SANITIZER_COMPILE_OPTIONS -fsanitize-undefined-trap-on-error)
  set(source "${CMAKE_BINARY_DIR}/fenwold_sanitizer_options.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT
    "extern \"C\" const char* __asan_default_options() { return \"handle_sigill=1\"; }\n")
  add_library(fenwold_sanitizer_options OBJECT "${source}")
endif()
if(FENWOLD_FUZZ)
  # Coverage for the fuzzer on all of the project's code; the fuzz targets
  # themselves link libFuzzer's main.
  list(TRANSFORM FENWOLD_SANITIZERS REPLACE "^-fsanitize=" "-fsanitize=fuzzer-no-link,")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-stdlib=libc++>)
  # libc++ 16's std::expected keeps its has-value flag in the tail padding
  # of the value, and copying in a value such as a decimal overwrites it;
  # with [[no_unique_address]] out of the way the flag has a byte of its own.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Dno_unique_address=maybe_unused>)
  add_link_options(-stdlib=libc++)
endif()

# A sanitizer build's programs are large, and the fuzz build's carry a few
# hundred megabytes of the checks' records. Linked position-independent,
# every start relocated all of it and one run of the command-line program
# took seconds; the tests start it thousands of times. ld.lld links one in
# a quarter of the time GNU ld takes, and a test build links over a hundred.
set(FENWOLD_SANITIZER_LINK_OPTIONS ${FENWOLD_SANITIZERS} -no-pie -fuse-ld=lld)

# An optimised program packs its relative relocations (DT_RELR), so that
# the loader reads and writes fewer pages at every start, and every function
# and datum has a section of its own, so that the linker drops those nothing
# reaches.
if(NOT FENWOLD_SANITIZE)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-ffunction-sections>
    $<$<NOT:$<CONFIG:Debug>>:-fdata-sections>)
  add_link_options($<$<NOT:$<CONFIG:Debug>>:-Wl,--gc-sections>
    $<$<NOT:$<CONFIG:Debug>>:-Wl,-z,pack-relative-relocs>)
endif()

# The build tree of a sanitizer build runs to gigabytes, and a build
# machine's disk may be small: archives only point at their objects, and
# debug sections are stored compressed.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()
add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
add_link_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)

# Warnings and sanitizers for the project's own code (never for
# third-party sources).
function(fenwold_compile_flags target)
  target_compile_options(${target} PRIVATE ${FENWOLD_WARNINGS})
  if(FENWOLD_SANITIZE)
    # A sanitizer's report needs line tables only; without the description
    # of every local and type the objects are smaller and build faster.
    target_compile_options(${target} PRIVATE ${FENWOLD_SANITIZERS}
      ${FENWOLD_SANITIZER_COMPILE_OPTIONS} -g1)
    target_link_options(${target} PUBLIC ${FENWOLD_SANITIZER_LINK_OPTIONS})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND TARGET fenwold_sanitizer_options)
      target_link_libraries(${target} PRIVATE fenwold_sanitizer_options)
    endif()
  endif()
endfunction()

# A sanitizer build spent much of its time parsing the standard library and
# GoogleTest again in every source. With GCC every target reuses one
# precompiled copy of the standard headers, and every test program one that
# adds GoogleTest. GCC takes a precompiled header only where each macro it
# was built with is defined alike, so its owners define none but
# GoogleTest's. fmt stays out: its headers ask GCC to optimise them between
# push_options and pop_options, and GCC 12 loses the pop on the way through
# a precompiled header, so every source after it would be optimised. The
# release build takes no precompiled header, so a program source that
# misses an include still fails there.
if(FENWOLD_SANITIZE AND NOT FENWOLD_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(FENWOLD_PRECOMPILED_HEADERS
    <algorithm> <array> <chrono> <cstdint> <expected> <filesystem> <functional> <map>
    <memory> <optional> <span> <string> <string_view> <tuple> <utility> <variant> <vector>)
  # The owner of a precompiled header is an empty object library, compiled
  # with the flags of the targets that reuse it.
  foreach(owner IN ITEMS fenwold_precompiled_headers fenwold_precompiled_test_headers)
    set(source "${CMAKE_BINARY_DIR}/${owner}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "")
    add_library(${owner} OBJECT "${source}")
    fenwold_compile_flags(${owner})
  endforeach()
  target_precompile_headers(fenwold_precompiled_headers PRIVATE ${FENWOLD_PRECOMPILED_HEADERS})
  target_link_libraries(fenwold_precompiled_test_headers PRIVATE GTest::gmock GTest::gtest)
  target_precompile_headers(fenwold_precompiled_test_headers PRIVATE
    ${FENWOLD_PRECOMPILED_HEADERS} <gmock/gmock.h> <gtest/gtest.h>)
endif()

# fenwold_target_flags(<target> [TESTS])
# The flags of the project's own code; TESTS marks a test program, which
# reuses the precompiled headers that hold GoogleTest.
function(fenwold_target_flags target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  fenwold_compile_flags(${target})
  if(TARGET fenwold_precompiled_headers)
    if(ARG_TESTS)
      target_precompile_headers(${target} REUSE_FROM fenwold_precompiled_test_headers)
    else()
      target_precompile_headers(${target} REUSE_FROM fenwold_precompiled_headers)
    endif()
  endif()
endfunction()

# fenwold_library(<target> [LINKS <targets>...] [TEST_LINKS <targets>...])
# Builds the static library <target> from src/*.cpp with include/ public
# (an interface library when src/ holds no sources), and, when tests/ holds
# tests, the test program <target>_tests from
# tests/*_test.cpp, registered with CTest.
function(fenwold_library target)
  cmake_parse_arguments(ARG "" "" "LINKS;TEST_LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    fenwold_target_flags(${target})
  else()
    # Headers only.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/include")
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  endif()
  if(FENWOLD_BUILD_TESTS AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    fenwold_tests(${target}_tests
      DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/tests"
      LINKS ${target} ${ARG_TEST_LINKS})
  endif()
endfunction()

# A test is a source whose file name ends in `_test.cpp`, wherever it sits
# and whatever the folders above the checkout are called; every other
# source belongs to a program or library.
set(FENWOLD_TEST_SOURCE_REGEX "_test\\.cpp$")

# fenwold_tests(<target> DIRECTORY <dir> [RECURSE] [LINKS <targets>...])
# RECURSE takes the tests of every folder under <dir>.
function(fenwold_tests target)
  cmake_parse_arguments(ARG "RECURSE" "DIRECTORY" "LINKS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIRECTORY}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIRECTORY}/*.cpp")
  endif()
  list(FILTER sources INCLUDE REGEX "${FENWOLD_TEST_SOURCE_REGEX}")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gmock GTest::gtest_main)
  fenwold_target_flags(${target} TESTS)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
