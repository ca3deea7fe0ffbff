# mdg_batched(<target>)
# With MDG_UNITY_BUILD, compiles the target's .cpp sources in batches of
# eight, one compiler run per batch: the headers they share are parsed, and
# their templates instantiated, once per batch. Each batch is a generated
# source that includes its sources by their path relative to it. (CMake's own
# unity build names them by absolute path, which differs from clone to clone,
# so the compiler cache would never find a batch another clone compiled.)
function(mdg_batched target)
  if(NOT MDG_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(others ${sources})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(FILTER others EXCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    return()
  endif()
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/batches")
  set(batches "")
  list(LENGTH sources count)
  math(EXPR last "${count} - 1")
  foreach(first RANGE 0 ${last} 8)
    list(SUBLIST sources ${first} 8 members)
    set(text "")
    foreach(source IN LISTS members)
      file(RELATIVE_PATH relative "${dir}" "${source}")
      string(APPEND text "#include \"${relative}\"\n")
    endforeach()
    list(LENGTH batches index)
    set(batch "${dir}/batch_${index}.cpp")
    # Written only when its text changes, so an unchanged batch is not
    # recompiled.
    file(CONFIGURE OUTPUT "${batch}" CONTENT "${text}" @ONLY)
    list(APPEND batches "${batch}")
  endforeach()
  # The sources leave the target: the batches compile them, and the
  # compiler's dependency list recompiles a batch when one of them changes.
  # (Marking them as headers instead would mark them for every target of the
  # folder, and a source that two targets share would be compiled by none.)
  set_property(TARGET ${target} PROPERTY SOURCES ${others} ${batches})
endfunction()

# mdg_layer(<target> <folder> [DEPS <targets>...])
# One static library per layer, from every .cpp under the folder. A layer
# whose folder holds no source yet is an interface target, so the tree builds
# while it grows.
function(mdg_layer target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC
      "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>" "$<INSTALL_INTERFACE:${MDG_INSTALL_INCLUDEDIR}>")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    mdg_batched(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE
      "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>" "$<INSTALL_INTERFACE:${MDG_INSTALL_INCLUDEDIR}>")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# mdg_unoptimized(<target>)
# Compiles the target's own sources without optimisation, whatever the build
# type: test code. The code under test is in the libraries, which keep the
# build type's flags; optimising GoogleTest's expansions took about a sixth
# of the test sources' compile time and made no test faster.
function(mdg_unoptimized target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# Every test program, and the race test, keep and copy their server cluster
# here (see tests/testsupport/PostgresServer.h).
set(MDG_PG_CLUSTER_CACHE_ENV "MDG_PG_CLUSTER_CACHE=${CMAKE_BINARY_DIR}/pg-clusters")

# mdg_test(<name> <folder> [DEPS <targets>...] [PG_SHARDS <n>] [PCH_FROM <test>] [SLOW])
# One GoogleTest executable from every .cpp in the folder, registered with ctest.
# PG_SHARDS splits the program's PostgreSQL tests into n processes.
# SLOW: its SQLite processes are among the longest (most of all under the
# sanitizers), so ctest starts them before the short ones and they do not
# run alone at the end. (Once a build folder has run its tests, ctest orders
# them by the times it kept; CI's folders are new in every clone.)
# PCH_FROM uses another test program's precompiled header; the two must be
# compiled with the same flags and definitions (the same DEPS do that).
function(mdg_test name folder)
  cmake_parse_arguments(ARG "SLOW" "PG_SHARDS;PCH_FROM" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  mdg_unoptimized(${name})
  mdg_batched(${name})
  # The framework's headers cost seconds in every test source; parsed once
  # per executable, with that executable's own flags.
  if(MDG_TEST_PCH AND ARG_PCH_FROM)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
  elseif(MDG_TEST_PCH)
    target_precompile_headers(${name} PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;MDG_LOG_DIR=${CMAKE_BINARY_DIR}/testlogs"
          "${MDG_PG_CLUSTER_CACHE_ENV}")
  if(MDG_TEST_PER_PROGRAM)
    # Two processes run the program's SQLite tests between them: a sanitized
    # program takes a third of a second to start, more than most tests run.
    set(cost 100)
    if(ARG_SLOW)
      set(cost 500)
    endif()
    foreach(index 0 1)
      math(EXPR number "${index} + 1")
      set(shard ${name}_${number}of2)
      add_test(NAME ${shard} COMMAND ${name} "--gtest_filter=-*/Postgres:*_Postgres")
      set_tests_properties(${shard} PROPERTIES
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=${index}" COST ${cost})
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*/Postgres:*_Postgres"
      PROPERTIES ENVIRONMENT "${env}")
  endif()
  # Tests that also run on PostgreSQL are named .../Postgres (or
  # ..._Postgres after a case's name): ctest runs them all in one process, so
  # the program starts its private cluster once.
  set(pg_filter "--gtest_filter=*/Postgres:*_Postgres")
  if(NOT ARG_PG_SHARDS OR ARG_PG_SHARDS LESS 2)
    add_test(NAME ${name}_on_postgresql COMMAND ${name} ${pg_filter})
    # One long process per program: a high cost makes ctest start these
    # early, so that they do not run alone at the end.
    set_tests_properties(${name}_on_postgresql PROPERTIES ENVIRONMENT "${env}" COST 1000)
    return()
  endif()
  # A program whose server tests take minutes runs them as shards, each with
  # its own cluster, so that ctest -j runs them side by side. GoogleTest deals
  # the selected tests out in turn: every test runs in exactly one shard.
  math(EXPR last "${ARG_PG_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(shard ${name}_on_postgresql_${number}of${ARG_PG_SHARDS})
    add_test(NAME ${shard} COMMAND ${name} ${pg_filter})
    set_tests_properties(${shard} PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${ARG_PG_SHARDS};GTEST_SHARD_INDEX=${index}"
      COST 1000)
  endforeach()
endfunction()
