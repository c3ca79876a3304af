# Run by ctest before the tests (a TEST_INCLUDE_FILES script): lists the
# tests of the test program and adds its CTest entries, so a process starts
# once per entry instead of once per test. A suite that takes a while (by the
# cost list) is an entry of its own, with that cost, so ctest starts the
# longest first even on a fresh clone; the quick suites share entries of about
# GROUP_SECONDS each, since starting the sanitizer build's test program costs
# a good part of a second. The tests named in the alone list (one
# "Suite.Test" or "Suite.*" a line, # comments) each get a process of their
# own: they change process-wide state or must start fresh. The list of entries
# is made again whenever the program, the alone list or the cost list is newer.
#
# Each entry leaves googletest's report in XML_DIR, named after the entry, for
# the counts of the summary.
#
# Set by the caller: TEST_EXECUTABLE, CTEST_FILE, ALONE_FILE, COST_FILE,
# TEST_TIMEOUT, TEST_WORKING_DIRECTORY, XML_DIR.

set(GROUP_SECONDS 8)
# A suite missing from the cost list (a new one) counts as this many seconds.
set(UNKNOWN_SECONDS 1)

# A number of seconds with at most one decimal as whole tenths, at least 1.
function(t4_tenths var seconds)
  if(seconds MATCHES "^([0-9]*)\\.([0-9])")
    set(t "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
  else()
    set(t "${seconds}0")
  endif()
  string(REGEX REPLACE "^0+" "" t "${t}")
  if(t STREQUAL "")
    set(t 1)
  endif()
  set(${var} ${t} PARENT_SCOPE)
endfunction()

# Appends one entry to `out` in the caller's scope.
macro(t4_add_entry name filter cost)
  string(APPEND out "add_test([=[${name}]=] \"${TEST_EXECUTABLE}\" "
         "[=[--gtest_filter=${filter}]=] [=[--gtest_output=xml:${XML_DIR}/${name}.xml]=])\n"
         "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TEST_TIMEOUT} COST ${cost} "
         "WORKING_DIRECTORY [=[${TEST_WORKING_DIRECTORY}]=])\n")
endmacro()

# The quick suites gathered so far become one entry, named after its first
# suite and how many follow it.
macro(t4_add_group)
  list(GET group 0 first)
  string(REGEX REPLACE "\\..*" "" first "${first}")
  list(LENGTH group more)
  math(EXPR more "${more} - 1")
  string(REPLACE ";" ":" group_filter "${group}")
  math(EXPR group_seconds "${group_cost} / 10")
  t4_add_entry("${first}+${more}" "${group_filter}" "${group_seconds}")
  set(group "")
  set(group_cost 0)
endmacro()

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

  if(EXISTS "${COST_FILE}")
    file(STRINGS "${COST_FILE}" cost_lines)
    foreach(line IN LISTS cost_lines)
      if(line MATCHES "^([A-Za-z0-9_/]+)[ \t]+([0-9.]+)")
        set(cost_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endif()

  t4_tenths(group_tenths "${GROUP_SECONDS}")
  set(out "")
  set(group "")
  set(group_cost 0)
  set(group_count 0)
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
        t4_add_entry("${suite}.${test}" "${suite}.${test}" 1)
      else()
        list(APPEND grouped "${suite}.${test}")
      endif()
    endforeach()
    if(NOT grouped)
      continue()
    endif()
    list(LENGTH grouped n)
    list(LENGTH tests_${suite} all)
    if(n EQUAL all)
      set(filter "${suite}.*")
    else()
      string(REPLACE ";" ":" filter "${grouped}")
    endif()
    if(DEFINED cost_${suite})
      set(cost "${cost_${suite}}")
    else()
      set(cost ${UNKNOWN_SECONDS})
    endif()
    # Packed in tenths of a second (the list has one decimal).
    t4_tenths(tenths "${cost}")
    if(tenths GREATER_EQUAL group_tenths)
      t4_add_entry("${suite}" "${filter}" "${cost}")
    else()
      list(APPEND group "${filter}")
      math(EXPR group_cost "${group_cost} + ${tenths}")
      if(group_cost GREATER_EQUAL group_tenths)
        t4_add_group()
      endif()
    endif()
  endforeach()
  if(group)
    t4_add_group()
  endif()
  file(WRITE "${CTEST_FILE}" "${out}")
endfunction()

if(NOT EXISTS "${CTEST_FILE}" OR "${TEST_EXECUTABLE}" IS_NEWER_THAN "${CTEST_FILE}"
   OR "${ALONE_FILE}" IS_NEWER_THAN "${CTEST_FILE}" OR "${COST_FILE}" IS_NEWER_THAN "${CTEST_FILE}")
  t4_write_suite_tests()
endif()
include("${CTEST_FILE}")
