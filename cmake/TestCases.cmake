# cmake -D TEST_PROGRAM=<program> -D TEST_FILE=<ctest file> -D TEST_DIR=<working folder> -D TEST_TIMEOUT=<s>
#       -D TEST_ENVIRONMENT=<variable> -P TestCases.cmake
#
# Writes the ctest entries of a native test program, after it is built, from the cases it lists:
# - the cases of a parameterised or typed suite (its name holds a '/'), one entry each, named by the case:
#   they are the ones that run a case for every test file, and the long ones among them are spread over
#   the cores;
# - the cases of any other suite in one entry, <suite>.*, which runs each of them in turn in one process
#   (tests/support/test_main.cpp: a case that crashes, hangs or leaks still fails by its name, and the
#   cases after it still run): starting a sanitized test program costs more than most cases.
# - a disabled case as an entry of its own that ctest shows as disabled.
# The entries' environment is the value of the variable TEST_ENVIRONMENT names when ctest reads the file (a
# list, which a command line would split).
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${TEST_PROGRAM} --gtest_list_tests
                WORKING_DIRECTORY ${TEST_DIR} TIMEOUT 60
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${TEST_FILE})
  message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# The text between [==[ and ]==] is taken as it stands.
function(quoted out text)
  set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

quoted(dir "${TEST_DIR}")
set(common "WORKING_DIRECTORY ${dir} ENVIRONMENT \"\${${TEST_ENVIRONMENT}}\"")
set(script "")

# add_entry(<entry name> <case count> <filter> [runner arguments...])
function(add_entry name count filter)
  quoted(qname "${name}")
  quoted(qprogram "${TEST_PROGRAM}")
  quoted(qfilter "--gtest_filter=${filter}")
  set(arguments "")
  foreach(argument ${ARGN})
    quoted(q "${argument}")
    string(APPEND arguments " ${q}")
  endforeach()
  # The program keeps each case within the time a case is given; the entry's limit only catches the program
  # itself stuck.
  math(EXPR timeout "${TEST_TIMEOUT} * ${count} + 60")
  string(APPEND script "add_test(${qname} ${qprogram} ${qfilter}${arguments})\n")
  if(count EQUAL 1 AND NOT ARGN)
    # One case alone: a skipped case shows as skipped.
    string(APPEND script "set_tests_properties(${qname} PROPERTIES ${common} TIMEOUT ${TEST_TIMEOUT} "
                         "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
  else()
    string(APPEND script "set_tests_properties(${qname} PROPERTIES ${common} TIMEOUT ${timeout})\n")
  endif()
  set(script "${script}" PARENT_SCOPE)
endfunction()

# flush_suite(): the entry of the plain suite gathered so far.
macro(flush_suite)
  if(suite_cases)
    list(LENGTH suite_cases count)
    string(JOIN ":" filter ${suite_cases})
    add_entry("${suite}.*" ${count} "${filter}" --cases_in_turn --case_timeout=${TEST_TIMEOUT})
  endif()
  set(suite_cases)
endmacro()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suite_cases)
foreach(line IN LISTS lines)
  # A comment names the parameter or type of a case ("  # GetParam() = ..."); the name stands before it.
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    flush_suite()
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    set(case "${suite}.${CMAKE_MATCH_1}")
    if(case MATCHES "(^|[./])DISABLED_")
      quoted(qcase "${case}")
      string(APPEND script "add_test(${qcase} ${TEST_PROGRAM} [==[--gtest_filter=${case}]==])\n"
                           "set_tests_properties(${qcase} PROPERTIES DISABLED TRUE)\n")
    elseif(suite MATCHES "/")
      add_entry("${case}" 1 "${case}")
    else()
      list(APPEND suite_cases "${case}")
    endif()
  endif()
endforeach()
flush_suite()

file(WRITE ${TEST_FILE}.new "${script}")
file(RENAME ${TEST_FILE}.new ${TEST_FILE})
