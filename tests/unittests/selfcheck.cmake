# The self-check executable as ctest runs it. The suite table,
# tests/data/unittests/suite_registry.tsv (file:line, name, tags of every
# case in registration order), is the one place the suite is written down:
# the listing's totals and every tag's count come from it.
set(_table ${PROJECT_SOURCE_DIR}/tests/data/unittests/suite_registry.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_table})

# The product itself: the self-check executable runs its suite as one test.
add_test(NAME selfcheck COMMAND selfcheck)

# Count the cases of each tag; hidden cases ([!hide] or [.]) run only when
# named and are left out of a plain listing.
file(STRINGS ${_table} _rows)
set(_tags "")
set(_shown 0)
set(_hidden_names "")
foreach(_row IN LISTS _rows)
  string(REPLACE "\t" ";" _fields "${_row}")
  list(GET _fields 1 _name)
  list(GET _fields 2 _row_tags)
  string(REGEX MATCHALL "\\[[^]]+\\]" _row_tags "${_row_tags}")
  if("[!hide]" IN_LIST _row_tags OR "[.]" IN_LIST _row_tags)
    list(APPEND _hidden_names "${_name}")
  else()
    math(EXPR _shown "${_shown} + 1")
  endif()
  foreach(_tag IN LISTS _row_tags)
    string(MD5 _key "${_tag}")
    if(NOT DEFINED _count_${_key})
      set(_count_${_key} 0)
      list(APPEND _tags "${_tag}")
    endif()
    math(EXPR _count_${_key} "${_count_${_key}} + 1")
  endforeach()
endforeach()

# The hidden cases run when named.
foreach(_name IN LISTS _hidden_names)
  add_test(NAME "selfcheck_hidden ${_name}" COMMAND selfcheck "${_name}")
endforeach()

# A plain listing holds every case but the hidden ones; each tag selects its
# cases.
add_test(NAME selfcheck_list COMMAND selfcheck --list-tests)
set(_list_props PASS_REGULAR_EXPRESSION "\n${_shown} test cases")
if(_hidden_names)
  # Names as literal text: escape what a regular expression would read.
  string(REGEX REPLACE "([][.*+?^$(){}|\\])" "\\\\\\1" _hidden_pattern "${_hidden_names}")
  list(JOIN _hidden_pattern "|" _hidden_pattern)
  list(APPEND _list_props FAIL_REGULAR_EXPRESSION "${_hidden_pattern}")
endif()
set_tests_properties(selfcheck_list PROPERTIES ${_list_props})
foreach(_tag IN LISTS _tags)
  string(MD5 _key "${_tag}")
  add_test(NAME "selfcheck_select ${_tag}" COMMAND selfcheck --list-tests "${_tag}")
  set_tests_properties("selfcheck_select ${_tag}" PROPERTIES
    PASS_REGULAR_EXPRESSION "\n${_count_${_key}} matching test case")
endforeach()

# Every case in registration order with its file, line, name and tags.
add_test(NAME selfcheck_registry COMMAND ${CMAKE_COMMAND} -DSELFCHECK=$<TARGET_FILE:selfcheck>
  -DTABLE=${_table} -P ${CMAKE_CURRENT_LIST_DIR}/check_suite_registry.cmake)

# A filter that matches nothing, or an unknown option, fails the run.
add_test(NAME selfcheck_unmatched COMMAND selfcheck "[no such tag]")
add_test(NAME selfcheck_bad_option COMMAND selfcheck --no-such-option)
set_tests_properties(selfcheck_unmatched selfcheck_bad_option PROPERTIES WILL_FAIL TRUE)
