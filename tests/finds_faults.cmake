# Runs a check of the sources (CHECK) on a small tree with known faults (TREE) and compares its report with the
# tree's expected.txt, line for line; the check must also fail.
execute_process(COMMAND ${CHECK} ${TREE} OUTPUT_VARIABLE output RESULT_VARIABLE result)
file(READ ${TREE}/expected.txt expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "${CHECK} reported:\n${output}\nexpected:\n${expected}")
endif()
if(NOT result EQUAL 1)
  message(FATAL_ERROR "${CHECK} answered ${result} on a tree with faults, not 1")
endif()
