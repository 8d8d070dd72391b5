# Compiler settings for the whole tree: one place, no per-target flags.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
# -O2: GCC 12's -O3 reports false bounds and overlap warnings inside
# libstdc++ code, and it gains nothing measurable on our hot loops.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

option(OV_WERROR "Treat warnings as errors" OFF)
set(OV_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")

# Several results must be bit-exact in single precision: strict IEEE, no contraction.
add_compile_options(-ffp-contract=off -fno-strict-aliasing -fno-omit-frame-pointer
                    -Wall -Wextra -Wshadow -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-class-memaccess)
endif()
if(OV_WERROR)
  add_compile_options(-Werror)
endif()
if(OV_FUZZ)
  # Coverage feedback from every library, not only the fuzz entry files.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(OV_SANITIZE)
  # Sanitizer builds check behaviour, not speed: -O1 with line tables keeps
  # every report's stack readable and compiles a fifth faster than -O2 -g.
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG" CACHE STRING "" FORCE)
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG" CACHE STRING "" FORCE)
  add_compile_options(-fsanitize=${OV_SANITIZE} -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${OV_SANITIZE})
endif()
# A test binary's own sources build cases and compare: optimising them costs
# a quarter to a third of their compile time and speeds up little of what
# they test, which is in the libraries. Under the sanitizers -O0 code is
# checked at least as closely. No fuzzer drives a test binary, so its own
# code goes without the fuzzers' coverage counters, which cost a quarter of
# its compile time.
if(OV_SANITIZE)
  set(OV_TEST_CODE_FLAGS -O0)
else()
  set(OV_TEST_CODE_FLAGS -O1)
endif()
if(OV_FUZZ)
  list(APPEND OV_TEST_CODE_FLAGS -fno-sanitize=fuzzer-no-link)
endif()
# The test binaries share a precompiled test framework header in the clang
# tree. Not in GCC's: read through a precompiled header, the standard
# library's code loses its system-header mark for GCC's middle-end checks,
# which then report their known false positives in its inlined copies
# (array-bounds, stringop-overflow in std::string) as the tree's errors.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  option(OV_TEST_PCH "Test binaries share a precompiled test framework header" ON)
else()
  option(OV_TEST_PCH "Test binaries share a precompiled test framework header" OFF)
endif()

# lld links the test binaries three to four times faster than the default
# linker; the sanitizer build's links are a fifth of its time with the latter.
find_program(OV_LLD ld.lld)
if(OV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Executables export their symbols so that the crash report's stack trace has names.
set(CMAKE_ENABLE_EXPORTS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

find_package(Threads REQUIRED)

# Objects name source files from the top of the tree, never by absolute path:
# crash reports and debug info read the same in every clone, and a clone in
# another folder hits the compiler cache. The build folder maps to "." so that
# a debugger started at the top of the tree finds the sources. The last
# matching map wins, and ccache hands the compiler paths relative to the
# build folder, hence the third map.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)
file(RELATIVE_PATH OV_TOP_FROM_BUILD ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/$" "" OV_TOP_FROM_BUILD "${OV_TOP_FROM_BUILD}")
if(OV_TOP_FROM_BUILD)
  add_compile_options(-ffile-prefix-map=${OV_TOP_FROM_BUILD}/=)
endif()

# The cache rewrites paths under the tree to relative ones and leaves the
# build folder out of the hash; set here, not in the user's ccache settings.
find_program(OV_CCACHE ccache)
find_program(OV_ENV env)
if(OV_CCACHE AND OV_ENV)
  set(OV_LAUNCHER ${OV_ENV} CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true ${OV_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${OV_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${OV_LAUNCHER})
  # Test objects read the test framework's precompiled header. The compilers
  # write it differently on every run, so the cache hashes the checksum file
  # beside it (ov_test_framework_pch) in place of its bytes.
  # clang's driver finds <header>.pch beside an included header as GCC finds
  # .gch; named so rather than through -Xclang, the path is one the cache
  # makes relative, and a second clone hits.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Winvalid-pch -include <PCH_HEADER>)
  endif()
  set(OV_TEST_LAUNCHER ${OV_ENV} CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true CCACHE_PCH_EXTSUM=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${OV_CCACHE})
endif()
