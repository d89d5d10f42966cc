# Runs scripts/check-includes over the small tree of tests/data/check_includes/,
# which keeps each rule once and breaks it once, and compares its report with
# the expected one, line for line.
#   cmake -DSCRIPT=<scripts/check-includes> -DTREE=<tree> [-DGRAPH=<links>]
#         -DEXPECTED=<report> -P check_includes_tests.cmake
set(_args --root ${TREE})
if(GRAPH)
  list(APPEND _args --graph ${GRAPH})
endif()
execute_process(COMMAND ${SCRIPT} ${_args} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _report)
if(_rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks the layers:\n${_out}")
endif()
file(READ ${EXPECTED} _expected)
if(NOT _report STREQUAL _expected)
  message(FATAL_ERROR "the report differs from ${EXPECTED}:\n${_report}")
endif()
message(STATUS "the check names every broken rule of the tree, and only those")
