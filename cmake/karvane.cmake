# Helpers that give every folder of the Layout its own target.
#
# karvane_library(<name> [DIR <folder>] [DEPS ...])
#   A static library of every .cpp below the calling folder (or <folder>). Libraries are
#   linked whole-archive into executables (karvane_link_libraries), so an
#   object file that only registers something from a static initialiser is
#   never dropped by the linker.
#
# karvane_test_folder()
#   One Catch2 test executable per *_tests.cpp below the calling folder, named
#   after its folder and file (tests/qor_core/text_tests.cpp ->
#   qor_core_text_tests), each case registered with ctest.

set(KARVANE_INCLUDE_DIRS
  ${PROJECT_SOURCE_DIR}/karvane
  ${PROJECT_SOURCE_DIR}/source
  ${PROJECT_SOURCE_DIR}/build/generated)

function(karvane_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(_dir ${ARG_DIR})
  endif()
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.c)
  file(GLOB_RECURSE _hdrs CONFIGURE_DEPENDS ${_dir}/*.h)
  if(NOT _srcs)
    # A folder whose first sources are still to come.
    return()
  endif()
  add_library(${name} STATIC ${_srcs} ${_hdrs})
  target_include_directories(${name} PUBLIC ${KARVANE_INCLUDE_DIRS})
  karvane_target_link(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES
    UNITY_BUILD ${KARVANE_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  set_property(GLOBAL APPEND PROPERTY KARVANE_LIBRARIES ${name})
endfunction()

# target_link_libraries for our own libraries and external ones alike. Our
# own libraries are linked only into executables (karvane_link_libraries),
# each exactly once and whole-archive; between libraries they are just build
# order, so no archive appears twice on a link line.
function(karvane_target_link target visibility)
  get_property(_libs GLOBAL PROPERTY KARVANE_LIBRARIES)
  foreach(_dep IN LISTS ARGN)
    if(_dep IN_LIST _libs)
      # Compile-time usage (include paths, definitions) without the link.
      add_dependencies(${target} ${_dep})
      target_include_directories(${target} ${visibility} $<TARGET_PROPERTY:${_dep},INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(${target} ${visibility} $<TARGET_PROPERTY:${_dep},INTERFACE_COMPILE_DEFINITIONS>)
    else()
      target_link_libraries(${target} ${visibility} ${_dep})
    endif()
  endforeach()
endfunction()

# Link every library made so far, whole-archive, in the order they were made
# (lower layers first); mold resolves the rest regardless of order.
function(karvane_link_libraries target)
  get_property(_libs GLOBAL PROPERTY KARVANE_LIBRARIES)
  foreach(_lib IN LISTS _libs)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_lib}>")
  endforeach()
endfunction()

function(karvane_test_folder)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_tests.cpp)
  foreach(_src IN LISTS _tests)
    if(_src MATCHES "/fuzz/")
      continue()
    endif()
    get_filename_component(_dir ${_src} DIRECTORY)
    file(RELATIVE_PATH _rel ${CMAKE_CURRENT_SOURCE_DIR} ${_dir})
    string(REPLACE "/" "_" _prefix "${_rel}")
    get_filename_component(_stem ${_src} NAME_WE)
    set(_exe "${_prefix}_${_stem}")
    add_executable(${_exe} ${_src})
    set_target_properties(${_exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${_rel})
    target_link_libraries(${_exe} PRIVATE karvane_test_support)
    karvane_link_libraries(${_exe})
    catch_discover_tests(${_exe} TEST_PREFIX "${_exe}: " PROPERTIES TIMEOUT 120)
  endforeach()
endfunction()
