# ov_add_library(<target> ALIAS <Ov::Name> [STAND_IN|OBJECT] SOURCES ... [PRIVATE_DIR dir] [LIBS ...])
# One static library per module folder. The tree root is the public include
# root ("Base/Rtl/Rtl.h"); a module's Private folder is visible only to itself.
#
# Real code, stand-in or fake is chosen only where an executable is linked: the
# program names the stand-ins of the services that are not built yet, and a
# test names either those or the fakes of Tests/Fakes. No library links a
# stand-in or a fake, and no stand-in is compiled into a real library. A
# STAND_IN library is an object library, like the fakes: its definitions are
# there whatever the order of the static libraries (a stand-in often serves a
# library below the ones that name it), and a binary that names both a stand-in
# and the fake of the same service fails to link. OBJECT makes a real library
# an object library for the same reason: one that a library below it calls
# (the file layer under the runtime library's files).
function(ov_add_library target)
  cmake_parse_arguments(A "STAND_IN;OBJECT" "ALIAS;PRIVATE_DIR" "SOURCES;LIBS" ${ARGN})
  if(A_STAND_IN OR A_OBJECT)
    add_library(${target} OBJECT ${A_SOURCES})
  else()
    add_library(${target} STATIC ${A_SOURCES})
  endif()
  add_library(${A_ALIAS} ALIAS ${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(A_PRIVATE_DIR)
    target_include_directories(${target} PRIVATE ${A_PRIVATE_DIR})
  endif()
  if(A_LIBS)
    target_link_libraries(${target} PUBLIC ${A_LIBS})
  endif()
endfunction()

# ov_add_test(<target> SOURCES ... LIBS ... INIT <StaticInitFunction> [HEADER <header>])
# Each test binary gets a generated main that runs the module's start-up
# function first, as the program does, and isolates the user folders.
function(ov_add_test target)
  cmake_parse_arguments(A "" "INIT;HEADER" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT OV_TESTS)
    return()
  endif()
  set(OV_TEST_INIT ${A_INIT})
  set(OV_TEST_HEADER ${A_HEADER})
  configure_file(${PROJECT_SOURCE_DIR}/Tests/TestMain.cpp.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}Main.cpp @ONLY)
  add_executable(${target} ${A_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/${target}Main.cpp)
  target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tests)
  add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  set_tests_properties(${target} PROPERTIES TIMEOUT 600 ${A_PROPERTIES})
endfunction()

# ov_add_fuzz(<target> SOURCES ... LIBS ... INIT <fn> HEADER <header> CORPUS <dir>)
# Golden files of a test are read from (and, with OV_WRITE_GOLDEN=1, written
# into) the Golden/ folder beside its sources.
function(ov_test_golden_dir target)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE OV_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/Golden")
  endif()
endfunction()

function(ov_add_fuzz target)
  cmake_parse_arguments(A "" "INIT;HEADER;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT OV_FUZZ)
    return()
  endif()
  add_executable(${target} ${A_SOURCES})
  target_compile_definitions(${target} PRIVATE OV_FUZZ_INIT=${A_INIT})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${A_LIBS} Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tests)
  set_property(GLOBAL APPEND PROPERTY OV_FUZZ_TARGETS "${target}|${A_CORPUS}")
endfunction()

function(ov_write_fuzz_list)
  get_property(targets GLOBAL PROPERTY OV_FUZZ_TARGETS)
  string(REPLACE ";" "\n" text "${targets}")
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${text}\n")
endfunction()
