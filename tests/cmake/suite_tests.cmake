# Run by ctest before the tests (a TEST_INCLUDE_FILES script): lists the
# tests of the test program and adds one CTest entry per test suite, so a
# process starts once per suite instead of once per test. The tests named in
# the alone list (one "Suite.Test" or "Suite.*" a line, # comments) each get
# a process of their own: they change process-wide state or must start
# fresh. The list of entries is made again whenever the program is newer.
#
# Each entry leaves googletest's report in XML_DIR, for the counts of the
# summary.
#
# Set by the caller: TEST_EXECUTABLE, CTEST_FILE, ALONE_FILE, TEST_TIMEOUT,
# TEST_WORKING_DIRECTORY, XML_DIR.

function(t4_write_suite_tests)
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 300)
  if(NOT rc EQUAL 0)
    file(WRITE "${CTEST_FILE}"
         "add_test([=[ListTests.NotListed]=] \"${TEST_EXECUTABLE}\" --gtest_list_tests)\n")
    message(WARNING "${TEST_EXECUTABLE} --gtest_list_tests failed (${rc})")
    return()
  endif()

  set(alone_patterns "")
  if(EXISTS "${ALONE_FILE}")
    file(STRINGS "${ALONE_FILE}" alone_lines)
    foreach(line IN LISTS alone_lines)
      string(REGEX REPLACE "#.*" "" line "${line}")
      string(STRIP "${line}" line)
      if(line)
        list(APPEND alone_patterns "${line}")
      endif()
    endforeach()
  endif()

  set(suites "")
  set(suite "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(tests_${suite} "")
    elseif(line MATCHES "^  ([A-Za-z0-9_/]+)$" AND suite)
      list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(out "")
  set(props "TIMEOUT ${TEST_TIMEOUT}")
  foreach(suite IN LISTS suites)
    set(grouped "")
    foreach(test IN LISTS tests_${suite})
      set(alone OFF)
      foreach(pattern IN LISTS alone_patterns)
        if(pattern STREQUAL "${suite}.${test}" OR pattern STREQUAL "${suite}.*")
          set(alone ON)
        endif()
      endforeach()
      if(alone)
        string(APPEND out "add_test([=[${suite}.${test}]=] \"${TEST_EXECUTABLE}\" "
               "[=[--gtest_filter=${suite}.${test}]=] [=[--gtest_output=xml:${XML_DIR}/${suite}.${test}.xml]=])\n"
               "set_tests_properties([=[${suite}.${test}]=] PROPERTIES ${props} "
               "WORKING_DIRECTORY [=[${TEST_WORKING_DIRECTORY}]=])\n")
      else()
        list(APPEND grouped "${suite}.${test}")
      endif()
    endforeach()
    if(grouped)
      list(LENGTH grouped n)
      list(LENGTH tests_${suite} all)
      if(n EQUAL all)
        set(filter "${suite}.*")
      else()
        string(REPLACE ";" ":" filter "${grouped}")
      endif()
      string(APPEND out "add_test([=[${suite}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${filter}]=] [=[--gtest_output=xml:${XML_DIR}/${suite}.xml]=])\n"
             "set_tests_properties([=[${suite}]=] PROPERTIES ${props} "
             "WORKING_DIRECTORY [=[${TEST_WORKING_DIRECTORY}]=])\n")
    endif()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${out}")
endfunction()

if(NOT EXISTS "${CTEST_FILE}" OR "${TEST_EXECUTABLE}" IS_NEWER_THAN "${CTEST_FILE}"
   OR "${ALONE_FILE}" IS_NEWER_THAN "${CTEST_FILE}")
  t4_write_suite_tests()
endif()
include("${CTEST_FILE}")
