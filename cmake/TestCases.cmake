# cmake -D TEST_PROGRAM=<program> -D TEST_FILE=<ctest file> -D TEST_DIR=<working folder> -D TEST_TIMEOUT=<s>
#       -D TEST_ENVIRONMENT=<variable> -P TestCases.cmake
#
# Writes the ctest entries of a native test program, after it is built, from the cases it lists:
# - the cases of a parameterised or typed test (its suite's name holds a '/'), a few to an entry,
#   <suite>.<test>/<k>of<n>, or <suite>.<test> when one entry holds them all: they are the ones that run a
#   case for every test file, and the long ones among them are spread over the cores, where an entry for
#   every case would start a sanitized program for each of the many short ones;
# - the cases of any other suite in one entry, <suite>.*;
# - a disabled case as an entry of its own that ctest shows as disabled.
# An entry of several cases runs each of them in turn in one process (tests/support/test_main.cpp: a case that
# crashes, hangs or leaks still fails by its name, and the cases after it still run): starting a sanitized
# test program costs more than most cases.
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

# The cases of a parameterised test that an entry runs at most.
set(cases_per_entry 4)

# flush_suite(): the entry of the plain suite gathered so far.
macro(flush_suite)
  if(suite_cases)
    list(LENGTH suite_cases count)
    string(JOIN ":" filter ${suite_cases})
    add_entry("${suite}.*" ${count} "${filter}" --cases_in_turn --case_timeout=${TEST_TIMEOUT})
  endif()
  set(suite_cases)
endmacro()

# flush_parameterised(): the entries of the parameterised test gathered so far, its cases in order spread
# as evenly as they come over as few entries as hold them.
macro(flush_parameterised)
  list(LENGTH parameterised_cases count)
  if(count EQUAL 1)
    add_entry("${parameterised_cases}" 1 "${parameterised_cases}")
  elseif(count GREATER 1)
    math(EXPR entries "(${count} + ${cases_per_entry} - 1) / ${cases_per_entry}")
    math(EXPR last "${entries} - 1")
    foreach(entry RANGE ${last})
      math(EXPR first "${entry} * ${count} / ${entries}")
      math(EXPR length "(${entry} + 1) * ${count} / ${entries} - ${first}")
      list(SUBLIST parameterised_cases ${first} ${length} cases)
      string(JOIN ":" filter ${cases})
      set(entry_name "${parameterised}")
      if(entries GREATER 1)
        math(EXPR number "${entry} + 1")
        set(entry_name "${parameterised}/${number}of${entries}")
      endif()
      add_entry("${entry_name}" ${length} "${filter}" --cases_in_turn --case_timeout=${TEST_TIMEOUT})
    endforeach()
  endif()
  set(parameterised "")
  set(parameterised_cases)
endmacro()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suite_cases)
set(parameterised "")
set(parameterised_cases)
foreach(line IN LISTS lines)
  # A comment names the parameter or type of a case ("  # GetParam() = ..."); the name stands before it.
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    flush_suite()
    flush_parameterised()
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    set(name "${CMAKE_MATCH_1}")
    set(case "${suite}.${name}")
    if(case MATCHES "(^|[./])DISABLED_")
      quoted(qcase "${case}")
      string(APPEND script "add_test(${qcase} ${TEST_PROGRAM} [==[--gtest_filter=${case}]==])\n"
                           "set_tests_properties(${qcase} PROPERTIES DISABLED TRUE)\n")
    elseif(suite MATCHES "/")
      # The test a case belongs to: its name without the parameter's ("Files/Import.Arrives/3"); a typed
      # case's name holds none, and it stands alone.
      string(REGEX REPLACE "/[^/]*$" "" test "${name}")
      set(test "${suite}.${test}")
      if(NOT test STREQUAL parameterised)
        flush_parameterised()
        set(parameterised "${test}")
      endif()
      list(APPEND parameterised_cases "${case}")
    else()
      list(APPEND suite_cases "${case}")
    endif()
  endif()
endforeach()
flush_suite()
flush_parameterised()

file(WRITE ${TEST_FILE}.new "${script}")
file(RENAME ${TEST_FILE}.new ${TEST_FILE})
