# One function per kind of target, so warnings and
# output folders are set in one place.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# No precompiled header: measured on 2 cores it saved nothing per file, cost
# half a minute to build, and kept ccache from caching any call. Without it
# every compile is cacheable and the build itself proves each file's includes.

# Qt Test, without the absolute source and build folders that Qt6::Test
# defines for QFINDTESTDATA (unused here): those definitions differ between
# two clones, so ccache could never reuse a test's object across folders.
if(NOT TARGET talvir_qttest)
  add_library(talvir_qttest INTERFACE)
  get_target_property(_qttest_includes Qt6::Test INTERFACE_INCLUDE_DIRECTORIES)
  target_include_directories(talvir_qttest SYSTEM INTERFACE ${_qttest_includes})
  target_compile_definitions(talvir_qttest INTERFACE QT_TESTLIB_LIB)
  target_link_libraries(talvir_qttest INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
endif()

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
endfunction()

# talvir_test(name [DATABASE] SOURCES ... DEPS ...)
# DATABASE: the tests use a database and run twice, on the embedded SQLite
# backend and, named "pg:...", on the PostgreSQL test server that ./test
# starts (see tests/support/testdb.h). CTest runs each test suite (all the
# cases of one fixture) as one process; cmake/TalvirTestSuites.cmake lists
# them after each build.
function(talvir_test name)
  cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE talvir_test_support GTest::gtest talvir_qttest ${ARG_DEPS})
  talvir_common_options(${name})
  # Screens print through the report files beside the program: a test
  # program built alone has them too.
  add_dependencies(${name} talvir_report_files)
  set(database OFF)
  if(ARG_DATABASE)
    set(database ON)
  endif()
  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D OUT=${suites} -D DATABASE=${database}
            -P ${CMAKE_SOURCE_DIR}/cmake/TalvirTestSuites.cmake
    BYPRODUCTS ${suites}
    VERBATIM)
  # Before the first build the list does not exist yet: CTest then says so.
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE ${include}
    "if(EXISTS [==[${suites}]==])\n"
    "  include([==[${suites}]==])\n"
    "else()\n"
    "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
