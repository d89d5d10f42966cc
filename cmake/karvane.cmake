# Helpers that make the layers of docs/architecture.md into targets.
#
# karvane_library(<name> [DIRS <folder>...] [EXCLUDE <folder>...] [SOURCES <file>...]
#                 [INCLUDE <root>...] [TESTS <folder>] [DEPS <target>...])
#   A static library of every .cpp and .c below its folders (default: the
#   calling folder), less the EXCLUDE folders, or of the SOURCES (sources and
#   headers) given; a folder of headers only gives an interface library.
#   INCLUDE are the include roots it hands to itself and to whatever links it
#   (default: karvane/, where every engine header is "<folder>/<file>.h").
#   DEPS are real links: our own libraries are linked whole-archive
#   (karvane_link), so an object that only registers something from a static
#   initialiser (tokens, defines, commands, log categories, tweakables,
#   console commands, test cases) is kept in every executable that links the
#   library, and only there. TESTS is the folder that mirrors the library's
#   (default: tests/<name of its first folder>): its *_tests.cpp make
#   <name>_tests (karvane_test_executables).
#
# karvane_link(<target> <PUBLIC|PRIVATE|INTERFACE> <target>...)
#   target_link_libraries, with our own libraries whole-archive.
#
# karvane_link_included(<target> <source>)
#   Links a program (fuzz target, benchmark) with the libraries whose headers
#   <source> includes, directly or through the test helpers it includes, and
#   nothing else.
#
# karvane_test_executables()
#   One Catch2 executable per library whose TESTS folder exists, each case
#   registered with ctest as "<library>_tests:<case>". A folder of tests/
#   that mirrors no library stops the configure (support/, data/, fuzz/ and
#   scripts/ aside).
#
# karvane_write_library_graph(<file>)
#   Writes each library's folders and links for scripts/check-includes.

set(KARVANE_ENGINE_ROOT ${PROJECT_SOURCE_DIR}/karvane)
# Where a quoted include is looked for after the including file's own folder,
# in the order the compiler of the highest layer sees them.
set(KARVANE_ALL_ROOTS ${PROJECT_SOURCE_DIR}/karvane ${PROJECT_SOURCE_DIR}/build/generated
  ${PROJECT_SOURCE_DIR}/source ${PROJECT_SOURCE_DIR}/tests)

function(karvane_library name)
  cmake_parse_arguments(ARG "" "TESTS" "DIRS;EXCLUDE;SOURCES;INCLUDE;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT ARG_INCLUDE)
    set(ARG_INCLUDE ${KARVANE_ENGINE_ROOT})
  endif()
  list(GET ARG_DIRS 0 _first)
  get_filename_component(_first_name ${_first} NAME)
  if(NOT ARG_TESTS)
    set(ARG_TESTS ${PROJECT_SOURCE_DIR}/tests/${_first_name})
  endif()
  if(ARG_SOURCES)
    set(_srcs ${ARG_SOURCES})
    set(_hdrs ${ARG_SOURCES})
    list(FILTER _srcs INCLUDE REGEX "\\.c(pp)?$")
    list(FILTER _hdrs INCLUDE REGEX "\\.h$")
  else()
    set(_srcs "")
    set(_hdrs "")
    foreach(_dir IN LISTS ARG_DIRS)
      file(GLOB_RECURSE _s CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.c)
      file(GLOB_RECURSE _h CONFIGURE_DEPENDS ${_dir}/*.h)
      list(APPEND _srcs ${_s})
      list(APPEND _hdrs ${_h})
    endforeach()
    foreach(_ex IN LISTS ARG_EXCLUDE)
      karvane_drop_under(_srcs ${_ex})
      karvane_drop_under(_hdrs ${_ex})
    endforeach()
  endif()

  if(_srcs)
    add_library(${name} STATIC ${_srcs} ${_hdrs})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
    karvane_link(${name} PUBLIC ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${KARVANE_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  else()
    # A folder whose first sources are still to come.
    add_library(${name} INTERFACE ${_hdrs})
    target_include_directories(${name} INTERFACE ${ARG_INCLUDE})
    karvane_link(${name} INTERFACE ${ARG_DEPS})
  endif()
  set_target_properties(${name} PROPERTIES KARVANE_DIRS "${ARG_DIRS}" KARVANE_EXCLUDE "${ARG_EXCLUDE}"
    KARVANE_TESTS "${ARG_TESTS}" KARVANE_DEPS "${ARG_DEPS}")
  set_property(GLOBAL APPEND PROPERTY KARVANE_LIBRARIES ${name})
endfunction()

function(karvane_link target visibility)
  get_property(_libs GLOBAL PROPERTY KARVANE_LIBRARIES)
  foreach(_dep IN LISTS ARGN)
    if(NOT _dep IN_LIST _libs)
      target_link_libraries(${target} ${visibility} ${_dep})
      continue()
    endif()
    get_target_property(_type ${_dep} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(${target} ${visibility} ${_dep})
    else()
      target_link_libraries(${target} ${visibility} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_dep}>")
    endif()
  endforeach()
endfunction()

# Whether <path> lies below the folder <dir> (paths may hold regex characters).
function(karvane_is_under path dir out)
  string(LENGTH "${dir}/" _len)
  string(SUBSTRING "${path}" 0 ${_len} _head)
  if(_head STREQUAL "${dir}/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Removes from the list variable <var> the paths below <dir>.
function(karvane_drop_under var dir)
  set(_kept "")
  foreach(_path IN LISTS ${var})
    karvane_is_under(${_path} ${dir} _under)
    if(NOT _under)
      list(APPEND _kept ${_path})
    endif()
  endforeach()
  set(${var} "${_kept}" PARENT_SCOPE)
endfunction()

# The library built from <path>'s folder, or "" (an EXCLUDE folder belongs to
# no library; test helpers under tests/ are no library either).
function(karvane_library_of path out)
  get_property(_libs GLOBAL PROPERTY KARVANE_LIBRARIES)
  foreach(_lib IN LISTS _libs)
    get_target_property(_dirs ${_lib} KARVANE_DIRS)
    get_target_property(_excl ${_lib} KARVANE_EXCLUDE)
    foreach(_dir IN LISTS _dirs)
      karvane_is_under(${path} ${_dir} _under)
      foreach(_ex IN LISTS _excl)
        karvane_is_under(${path} ${_ex} _excluded)
        if(_excluded)
          set(_under FALSE)
        endif()
      endforeach()
      if(_under)
        set(${out} ${_lib} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The libraries <source> includes from, following quoted includes into the
# test helpers under tests/ (never into the libraries themselves: their own
# links bring what they need).
function(karvane_included_libraries source out)
  set(_todo ${source})
  set(_seen "")
  set(_found "")
  while(_todo)
    list(POP_FRONT _todo _file)
    list(APPEND _seen ${_file})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_file})
    get_filename_component(_here ${_file} DIRECTORY)
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _inc "${_line}")
      foreach(_root IN ITEMS ${_here} ${KARVANE_ALL_ROOTS})
        get_filename_component(_path ${_root}/${_inc} ABSOLUTE)
        if(EXISTS ${_path})
          break()
        endif()
        set(_path "")
      endforeach()
      if(NOT _path)
        continue()
      endif()
      karvane_library_of(${_path} _lib)
      karvane_is_under(${_path} ${PROJECT_SOURCE_DIR}/tests _helper)
      if(_lib)
        list(APPEND _found ${_lib})
      elseif(_helper AND NOT _path IN_LIST _seen AND NOT _path IN_LIST _todo)
        list(APPEND _todo ${_path})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES _found)
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

function(karvane_link_included target source)
  karvane_included_libraries(${source} _libs)
  # Only the highest of them, highest first: the rest come beneath them, and
  # naming a library ahead of one that needs it would repeat its archive.
  get_property(_made GLOBAL PROPERTY KARVANE_LIBRARIES)
  list(REVERSE _made)
  set(_top "")
  set(_beneath "")
  foreach(_lib IN LISTS _made)
    if(_lib IN_LIST _libs AND NOT _lib IN_LIST _beneath)
      list(APPEND _top ${_lib})
      karvane_closure(${_lib} _closure)
      list(APPEND _beneath ${_closure})
    endif()
  endforeach()
  karvane_link(${target} PRIVATE ${_top})
  # For the library graph: what this program was found to use.
  set_target_properties(${target} PROPERTIES KARVANE_DEPS "${_libs}")
endfunction()

# <target> and every library beneath it.
function(karvane_closure target out)
  set(_all ${target})
  get_target_property(_deps ${target} KARVANE_DEPS)
  get_property(_libs GLOBAL PROPERTY KARVANE_LIBRARIES)
  foreach(_dep IN LISTS _deps)
    if(_dep IN_LIST _libs)
      karvane_closure(${_dep} _below)
      list(APPEND _all ${_below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _all)
  set(${out} "${_all}" PARENT_SCOPE)
endfunction()

function(karvane_test_executables)
  get_property(_libs GLOBAL PROPERTY KARVANE_LIBRARIES)
  set(_mirrored "")
  foreach(_lib IN LISTS _libs)
    get_target_property(_dir ${_lib} KARVANE_TESTS)
    list(APPEND _mirrored ${_dir})
    file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${_dir}/*_tests.cpp)
    # Shared helpers of a library's tests (the game's test world, say) are
    # compiled into its executable beside the tests.
    file(GLOB_RECURSE _helpers CONFIGURE_DEPENDS ${_dir}/*.h ${_dir}/*.cpp)
    list(FILTER _helpers EXCLUDE REGEX "_tests\\.cpp$")
    if(NOT _tests)
      continue()
    endif()
    set(_exe ${_lib}_tests)
    add_executable(${_exe} ${_tests} ${_helpers})
    set_target_properties(${_exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      KARVANE_DIRS "${_dir}" KARVANE_DEPS "${_lib}")
    target_link_libraries(${_exe} PRIVATE karvane_test_main karvane_test_support)
    # The test main installs the engine's check hook, so every test links the
    # core; a library beneath it gets the core named ahead of it, or its
    # archive would have to appear twice on the link line.
    karvane_closure(${_lib} _closure)
    if(NOT qor_core IN_LIST _closure)
      karvane_link(${_exe} PRIVATE qor_core)
    endif()
    karvane_link(${_exe} PRIVATE ${_lib})
    catch_discover_tests(${_exe} TEST_PREFIX "${_exe}:" PROPERTIES TIMEOUT 120)
    # ctest gives every case a process of its own; this runs them all in one
    # process, in a fixed shuffled order, so that a case that leaves state
    # behind for the next one fails here.
    add_test(NAME ${_exe}_whole_shuffled COMMAND ${_exe} --order rand --rng-seed 20261218)
    set_tests_properties(${_exe}_whole_shuffled PROPERTIES TIMEOUT 300)
    set_property(GLOBAL APPEND PROPERTY KARVANE_PROGRAMS ${_exe})
  endforeach()

  # A test folder nobody builds would pass by being silent.
  file(GLOB _folders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_folder IN LISTS _folders)
    get_filename_component(_name ${_folder} NAME)
    if(IS_DIRECTORY ${_folder} AND NOT _name MATCHES "^(support|data|fuzz|scripts)$" AND NOT _folder IN_LIST _mirrored)
      message(FATAL_ERROR "tests/${_name}/ mirrors no library. The tests of karvane/<folder>/ go in "
        "tests/<folder>/, those of the game (source/ and its area folders) in tests/source/ and its area folders.")
    endif()
  endforeach()
endfunction()

function(karvane_write_library_graph file)
  get_property(_libs GLOBAL PROPERTY KARVANE_LIBRARIES)
  get_property(_programs GLOBAL PROPERTY KARVANE_PROGRAMS)
  set(_text "# Written by CMake for scripts/check-includes. Per target:\n")
  string(APPEND _text "# <target> dirs <folder>... / excludes <folder>... / links <our libraries it links>...\n")
  foreach(_t IN LISTS _libs _programs)
    get_target_property(_dirs ${_t} KARVANE_DIRS)
    get_target_property(_excl ${_t} KARVANE_EXCLUDE)
    get_target_property(_deps ${_t} KARVANE_DEPS)
    set(_ours "")
    foreach(_dep IN LISTS _deps)
      if(_dep IN_LIST _libs)
        list(APPEND _ours ${_dep})
      endif()
    endforeach()
    foreach(_v _dirs _excl)
      set(_rel "")
      if(${_v})
        foreach(_dir IN LISTS ${_v})
          file(RELATIVE_PATH _dir ${PROJECT_SOURCE_DIR} ${_dir})
          list(APPEND _rel ${_dir})
        endforeach()
      endif()
      list(JOIN _rel " " ${_v})
    endforeach()
    list(JOIN _ours " " _ours)
    set(_line "${_t} dirs ${_dirs} / excludes ${_excl} / links ${_ours}")
    string(APPEND _text "${_line}\n")
  endforeach()
  file(WRITE ${file}.new "${_text}")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
endfunction()
