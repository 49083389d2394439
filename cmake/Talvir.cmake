# One function per kind of target, so warnings, precompiled headers and
# output folders are set in one place.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

set(TALVIR_PCH_TARGET "")

function(talvir_common_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS_DISABLED
    TALVIR_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    TALVIR_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    TALVIR_VERSION_PATCH=${PROJECT_VERSION_PATCH})
endfunction()

# talvir_library(name SOURCES ... DEPS ...)
function(talvir_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport ${ARG_DEPS})
  talvir_common_options(${name})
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

# The first target compiles the precompiled Qt header; the rest reuse it.
function(talvir_use_pch target)
  get_property(pch_owner GLOBAL PROPERTY TALVIR_PCH_OWNER)
  if(NOT pch_owner)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/pch.h)
    set_property(GLOBAL PROPERTY TALVIR_PCH_OWNER ${target})
  else()
    target_precompile_headers(${target} REUSE_FROM ${pch_owner})
  endif()
endfunction()
