# One function per kind of target, so warnings, precompiled headers and
# output folders are set in one place.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The precompiled Qt header speeds the build but hides a file's missing
# includes: CI also builds the program once without it.
option(TALVIR_PCH "Build with the precompiled Qt header" ON)

function(talvir_common_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_compile_definitions(${target} PRIVATE
    TALVIR_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    TALVIR_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    TALVIR_VERSION_PATCH=${PROJECT_VERSION_PATCH})
endfunction()

# The program's own sources convert between text and bytes only where they
# say which encoding: no QString to const char* behind the reader's back, and
# from const char* only a string literal.
function(talvir_strict_options target)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_TO_ASCII QT_RESTRICTED_CAST_FROM_ASCII)
  set_target_properties(${target} PROPERTIES TALVIR_STRICT ON)
endfunction()

# talvir_library(name SOURCES ... DEPS ...)
function(talvir_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport ${ARG_DEPS})
  talvir_common_options(${name})
  # The program's own libraries; the benchmarks' helpers are not held to it.
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/src/" in_src)
  if(in_src EQUAL 0)
    talvir_strict_options(${name})
  endif()
  talvir_use_pch(${name})
endfunction()

# talvir_test(name [DATABASE] SOURCES ... DEPS ...)
# DATABASE: the tests use a database and run twice, on the embedded SQLite
# backend and, named "pg:...", on the PostgreSQL test server that ./test
# starts (see tests/support/testdb.h).
function(talvir_test name)
  cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE talvir_test_support GTest::gtest Qt6::Test ${ARG_DEPS})
  talvir_common_options(${name})
  talvir_use_pch(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_DATABASE)
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "pg:"
      TEST_LIST ${name}_PG_TESTS
      # One value per property: gtest_discover_tests splits a list value
      # into separate arguments, which would drop all but its first entry.
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "TALVIR_TEST_BACKEND=set:postgresql")
  endif()
endfunction()

# The first target of a kind compiles the precompiled Qt header; the rest
# reuse it. The strict sources and the tests define different macros, so
# each kind has a header of its own (call talvir_strict_options first). The
# tests' header belongs to a target of its own: a test target defines its
# own build folder (QT_TESTCASE_BUILDDIR), which no other test could share.
function(talvir_use_pch target)
  if(NOT TALVIR_PCH)
    return()
  endif()
  get_target_property(strict ${target} TALVIR_STRICT)
  if(strict)
    get_property(pch_owner GLOBAL PROPERTY TALVIR_PCH_OWNER_STRICT)
    if(NOT pch_owner)
      target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/pch.h)
      set_property(GLOBAL PROPERTY TALVIR_PCH_OWNER_STRICT ${target})
      return()
    endif()
  else()
    if(NOT TARGET talvir_pch_plain)
      file(WRITE ${CMAKE_BINARY_DIR}/talvir_pch_plain.cpp "// Compiles the tests' precompiled header.\n")
      add_library(talvir_pch_plain OBJECT ${CMAKE_BINARY_DIR}/talvir_pch_plain.cpp)
      set_target_properties(talvir_pch_plain PROPERTIES AUTOMOC OFF)
      target_link_libraries(talvir_pch_plain PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
      talvir_common_options(talvir_pch_plain)
      target_precompile_headers(talvir_pch_plain PRIVATE ${CMAKE_SOURCE_DIR}/src/pch.h)
    endif()
    set(pch_owner talvir_pch_plain)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch_owner})
endfunction()
