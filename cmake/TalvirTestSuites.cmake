# Run after a test program is built: lists its test suites and writes one
# CTest test per suite (and per backend), each running that suite's cases in
# one process. A process per case cost more than most cases (a quarter of a
# second to start Qt and the fixtures' registries); the cases of a suite share
# a fixture and each still gets a database of its own.
#
# cmake -D EXE=... -D OUT=... -D DATABASE=ON|OFF -P TalvirTestSuites.cmake
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} could not list its tests (${rc}): ${err}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot
  # (a parameterised suite's comment follows after blanks).
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_" AND NOT suite MATCHES "/DISABLED_")
      list(APPEND suites "${suite}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)
set(script "")
foreach(suite IN LISTS suites)
  string(APPEND script
    "add_test([==[${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  if(DATABASE)
    string(APPEND script
      "add_test([==[pg:${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n"
      "set_tests_properties([==[pg:${suite}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen"
      " ENVIRONMENT_MODIFICATION TALVIR_TEST_BACKEND=set:postgresql)\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
