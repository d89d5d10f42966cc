# Checks the self-check executable's registry against the suite table in
# tests/data/unittests/suite_registry.tsv: every case, in registration order,
# with its source file, line, exact name and tags (the hidden one included).
#   cmake -DSELFCHECK=<exe> -DTABLE=<tsv> -P check_suite_registry.cmake
execute_process(COMMAND ${SELFCHECK} --list-tests -v high "*,[.]"
  OUTPUT_VARIABLE _out RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "listing failed with ${_rc}")
endif()

# Each case is four lines: its name, its file:line, "(NO DESCRIPTION)", its
# tags. Semicolons would split CMake lists; no name has one.
string(REPLACE "\n" ";" _lines "${_out}")
set(_actual "")
set(_state 0)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^  ([^ ].*)$" AND _state EQUAL 0)
    set(_name "${CMAKE_MATCH_1}")
    set(_state 1)
  elseif(_state EQUAL 1 AND _line MATCHES "(source/unittests/[^:]+:[0-9]+)$")
    set(_where "${CMAKE_MATCH_1}")
    set(_state 2)
  elseif(_state EQUAL 2 AND _line MATCHES "^      (\\[.*\\])$")
    # The listing sorts tags and shows the hidden tag's alias too.
    string(REPLACE "[.]" "" _tags "${CMAKE_MATCH_1}")
    list(APPEND _actual "${_where}|${_name}|${_tags}")
    set(_state 0)
  endif()
endforeach()

file(STRINGS ${TABLE} _rows)
set(_expected "")
foreach(_row IN LISTS _rows)
  string(REPLACE "\t" ";" _f "${_row}")
  list(GET _f 0 _where)
  list(GET _f 1 _name)
  list(GET _f 2 _tags)
  # Compare tags as a set: sort them the way the listing does.
  string(REGEX MATCHALL "[^][]+" _taglist "${_tags}")
  list(SORT _taglist)
  list(JOIN _taglist "][" _tags)
  set(_tags "[${_tags}]")
  list(APPEND _expected "${_where}|${_name}|${_tags}")
endforeach()

list(LENGTH _actual _na)
list(LENGTH _expected _ne)
if(NOT _na EQUAL _ne)
  message(FATAL_ERROR "registered ${_na} cases, the suite has ${_ne}")
endif()
math(EXPR _last "${_ne} - 1")
set(_bad 0)
foreach(_i RANGE ${_last})
  list(GET _actual ${_i} _a)
  list(GET _expected ${_i} _e)
  if(NOT _a STREQUAL _e)
    message(SEND_ERROR "case ${_i}:\n  registered ${_a}\n  expected   ${_e}")
    set(_bad 1)
  endif()
endforeach()
if(_bad)
  message(FATAL_ERROR "the registry differs from the suite table")
endif()
message(STATUS "${_na} cases registered as the suite table gives them")
