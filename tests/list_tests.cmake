# Writes the ctest file of one test program: one test per gtest case, named exactly as gtest
# names it ("Suite.Test", "Scales/InvokeAtTimeScale.Fires/TimeScale0_5", "StoreSemantics/Memory.
# KeepsValues"). CMake's own discovery folds the "# GetParam() = ..." and "# TypeParam = ..."
# notes of --gtest_list_tests into the names of cases that a name generator names.
#
# cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D TEST_TIMEOUT=... -D DISCOVERY_TIMEOUT=...
#       -D WORKING_DIR=... -P list_tests.cmake
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${output}${errors}")
endif()

# The notes may hold any byte, ';' and brackets included; names hold only [A-Za-z0-9_/.].
string(REGEX REPLACE " *#[^\n]*" "" output "${output}")
string(REPLACE "\n" ";" lines "${output}")

set(script "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)$" AND suite)
    set(name "${suite}.${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test(\"${name}\" \"${TEST_EXECUTABLE}\" \"--gtest_filter=${name}\")\n"
      "set_tests_properties(\"${name}\" PROPERTIES TIMEOUT ${TEST_TIMEOUT}"
      " WORKING_DIRECTORY \"${WORKING_DIR}\" SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")\n")
    if(name MATCHES "(^|[./])DISABLED_")
      string(APPEND script "set_tests_properties(\"${name}\" PROPERTIES DISABLED TRUE)\n")
    endif()
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^Running main\\(\\) from ")
    # A case left out here would never run, so a line not understood stops the build.
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests: cannot read the line '${line}'")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
