# Compiler, linker and cache settings shared by every target.

# ccache in depend mode: the cache key comes from the compiler's own
# dependency list, so no preprocessor run is needed on a hit.
find_program(KARVANE_CCACHE ccache)
if(KARVANE_CCACHE)
  set(_launcher env CCACHE_DEPEND=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${KARVANE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

find_program(KARVANE_MOLD mold)
if(KARVANE_MOLD AND NOT KARVANE_FUZZ)
  add_link_options(-fuse-ld=mold)
endif()

# Heavy translation units can take 1.5 GB each: cap parallel compiles.
set_property(GLOBAL APPEND PROPERTY JOB_POOLS karvane_compile=12 karvane_link=8)
set(CMAKE_JOB_POOL_COMPILE karvane_compile)
set(CMAKE_JOB_POOL_LINK karvane_link)

# Fixed-point conversions must give the same bits on every machine: no
# contraction of multiply-add, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra -Wno-unused-parameter)

if(KARVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KARVANE_SANITIZE_THREAD)
  if(KARVANE_SANITIZE)
    message(FATAL_ERROR "the thread sanitizer does not combine with the address sanitizer: build them apart")
  endif()
  # Races are reported against scripts/tsan-suppressions.txt (scripts/test
  # --thread), which leaves out the uninstrumented system oneTBB only.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(TBB_USE_PROFILING_TOOLS=2)
endif()

if(KARVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
