# Shared build settings of every Velmora target: C++20, warnings, sanitizers.
function(velmora_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 at -O2 reports overlapping copies inside libstdc++'s std::string when a literal is
    # assigned or prepended; the copies cannot overlap (a known false positive, fixed in 13).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VELMORA_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=${VELMORA_SANITIZE} -fno-omit-frame-pointer
                                            -fno-sanitize-recover=all)
    target_link_options(${target} PUBLIC -fsanitize=${VELMORA_SANITIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC's flow analysis under the sanitizers reports uninitialised members inside
      # libstdc++ (std::regex, std::function) that are not; keep the output readable.
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()

# velmora_needs_program(<target>): <target>'s tests start the program, which must be built first.
# Under Ninja the program's file is a dependency of <target>'s link only, so <target>'s sources
# compile while the program is still being built (a target dependency would hold them back until
# it has linked, the last step of a long chain). Other generators know no rule for a file of
# another target there, so they take the target dependency.
function(velmora_needs_program target)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:velmora>)
  else()
    add_dependencies(${target} velmora)
  endif()
endfunction()

# velmora_library(<name> FOLDERS <dir>... DEPS <targets>...)
# One library per subsystem folder, built from the folder's *.cpp. A folder that has no
# sources yet gives an INTERFACE target, so the dependency graph can be declared up front.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  set(sources "")
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  set(target velmora_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    velmora_target_options(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  add_library(velmora::${name} ALIAS ${target})
endfunction()

# Extra compile options of the test programs' own sources, never of the code they test: CI
# builds them at -O0, which compiles the GoogleTest-heavy files in little more than half the
# time, while the libraries under test keep the optimisation of the build type. The sanitizers
# check test code at -O0 as fully as at -O1.
set(VELMORA_TEST_CXX_FLAGS "" CACHE STRING "Extra compile options of the test programs' own sources, e.g. -O0")

function(velmora_test_code_options target)
  separate_arguments(flags UNIX_COMMAND "${VELMORA_TEST_CXX_FLAGS}")
  target_compile_options(${target} PRIVATE ${flags})
endfunction()

# velmora_optimised_test_sources(<target> <file>...)
# Test files whose cases spend their time in Boost.Geometry's templates (the gaps and overlaps
# they judge) are compiled at -O1 where VELMORA_TEST_CXX_FLAGS lowers the optimisation: at -O0
# every point access is a call of its own, and their cases ran 5 to 18 times slower, far longer
# than the seconds more they take to compile. Files that only draw or measure a few outlines gain
# less than they cost to compile, and stay at -O0.
function(velmora_optimised_test_sources target)
  if(NOT VELMORA_TEST_CXX_FLAGS STREQUAL "")
    # A header precompiled at -O0 does not serve a file compiled at -O1.
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -O1
      SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# VELMORA_PRECOMPILED_HEADERS parses the large third-party headers (GoogleTest's in every test
# program, the toolkit's in the window code) once per target instead of once per file: about
# half of a test file's compile time is GoogleTest's headers. Off by default, where a compiler
# cache serves better; the test command turns it on. Only third-party headers are precompiled:
# a file that forgets one of our own headers still fails to compile.
option(VELMORA_PRECOMPILED_HEADERS "Precompile GoogleTest's and the toolkit's headers once per target" OFF)

# velmora_precompile(<target> <header>...)
function(velmora_precompile target)
  if(VELMORA_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# The headers velmora_precompile gives test programs and window code.
set(VELMORA_TEST_PCH <gtest/gtest.h> <gmock/gmock.h>)
set(VELMORA_WX_PCH <wx/wx.h> <wx/grid.h>)

# Seconds a test program may run before CTest ends it: a hang costs this much of the CI, no more.
set(VELMORA_TEST_TIMEOUT 600)
set(VELMORA_GUI_TEST_TIMEOUT 1800)
# The processor seconds of cases a unit test entry is dealt: a program whose cases took more in
# all (its cost table, tests/shards/costs/<program>.tsv) is dealt out over as many entries as it
# needs. The test command runs each entry beside others (on 2 cores beside its neighbour and the
# GUI shards, at a lower priority) and often beside other work, so an entry takes two to four
# times as long on the clock (an entry of 58 s took 204 s on 2 cores) and must still stay within
# a third of VELMORA_TEST_TIMEOUT.
set(VELMORA_TEST_SHARD_SECONDS 30 CACHE STRING "Processor seconds of cases each unit test entry is dealt")

# velmora_tests(<name> FOLDER <dir> DEPS <targets>...)
# All tests/<dir>/*_test.cpp become one GoogleTest program labelled "unit": they need no display.
function(velmora_tests name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${ARG_FOLDER}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  set(target velmora_${name}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VELMORA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    VELMORA_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples"
    VELMORA_BENCH_DATA_DIR="${PROJECT_SOURCE_DIR}/bench/data")
  velmora_target_options(${target})
  velmora_test_code_options(${target})
  velmora_precompile(${target} ${VELMORA_TEST_PCH})
  velmora_add_test_shards(${target} ARGS --gtest_brief=1
    ENVIRONMENT "VELMORA_TEST_DATA_DIR=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# velmora_add_test_shards(<program target> [ARGS <args>...] [ENVIRONMENT <env>...])
# One CTest entry per program, not per case: a process per test case costs more than the cases
# themselves under the sanitizers, and GoogleTest's own output names any failing case. A program
# whose cases took longer than VELMORA_TEST_SHARD_SECONDS in all, by its cost table, is dealt out
# over as many entries <program>_<k>_of_<n>, which CTest runs side by side:
# tests/shards/run_shard.sh lists the program's cases when it runs (a case added since the table
# was measured joins a shard by itself) and deals them by their measured cost, so every case runs
# in exactly one entry and a costly suite spreads over all of them. COST, the seconds an entry is
# dealt, starts the long ones first in a build that has no timings of its own yet (a fresh clone,
# as in CI), where CTest would otherwise start them in the order they are declared and the last to
# start would run on alone at the end. The table is regenerated by scripts/measure_test_costs.py.
function(velmora_add_test_shards target)
  cmake_parse_arguments(ARG "" "" "ARGS;ENVIRONMENT" ${ARGN})
  set(table ${PROJECT_SOURCE_DIR}/tests/shards/costs/${target}.tsv)
  set(total_ms 0)
  if(EXISTS ${table})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(STRINGS ${table} lines REGEX "^[0-9]+\t")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "^[0-9]+" ms "${line}")
      math(EXPR total_ms "${total_ms} + ${ms}")
    endforeach()
  endif()
  math(EXPR shards "(${total_ms} + ${VELMORA_TEST_SHARD_SECONDS} * 1000 - 1) / (${VELMORA_TEST_SHARD_SECONDS} * 1000)")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR average_seconds "${total_ms} / ${shards} / 1000 + 1")
  # The entries, for properties of their own (VELMORA_TEST_ENTRIES of the target), and every
  # program dealt out, with its entries and table, for the test that each case runs in exactly one
  # entry (a program of one entry runs whole).
  set(entries "")
  if(shards GREATER 1)
    set_property(GLOBAL APPEND PROPERTY VELMORA_SHARDED_PROGRAMS "$<TARGET_FILE:${target}>|${shards}|${table}")
  endif()
  foreach(shard RANGE 1 ${shards})
    set(test_name ${target})
    if(shards GREATER 1)
      set(test_name ${target}_${shard}_of_${shards})
    endif()
    add_test(NAME ${test_name}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/shards/run_shard.sh ${table} ${shard} ${shards}
              $<TARGET_FILE:${target}> ${ARG_ARGS})
    # A program that hangs ends at its timeout instead of holding the whole CI; the bound is
    # generous enough for the sanitised build on a loaded machine.
    # The first entries are dealt the costliest cases first (one that costs more than an entry's
    # share runs in an entry nearly by itself, the first), so they start first.
    math(EXPR cost "${average_seconds} + ${shards} - ${shard}")
    set_tests_properties(${test_name} PROPERTIES LABELS unit TIMEOUT ${VELMORA_TEST_TIMEOUT}
      COST ${cost} ENVIRONMENT "${ARG_ENVIRONMENT}")
    list(APPEND entries ${test_name})
  endforeach()
  set_property(TARGET ${target} PROPERTY VELMORA_TEST_ENTRIES ${entries})
endfunction()

# Every bench/<name>_bench.cpp is its own Google Benchmark program velmora_bench_<name>.
function(velmora_benchmarks)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "_bench$" "" stem ${stem})
    set(target velmora_bench_${stem})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${target} PRIVATE
      VELMORA_BENCH_DATA_DIR="${PROJECT_SOURCE_DIR}/bench/data"
      VELMORA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
      VELMORA_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
    velmora_target_options(${target})
  endforeach()
endfunction()

# Every tests/fuzz/<name>_fuzz.cpp becomes a libFuzzer program (clang only).
function(velmora_fuzzers)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    add_executable(velmora_${stem} ${source})
    target_link_libraries(velmora_${stem} PRIVATE ${ARG_DEPS})
    target_compile_options(velmora_${stem} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(velmora_${stem} PRIVATE -fsanitize=fuzzer,address,undefined)
  endforeach()
endfunction()
