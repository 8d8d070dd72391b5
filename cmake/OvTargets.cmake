# ov_add_library(<target> ALIAS <Ov::Name> SOURCES ... [PRIVATE_DIR dir] [LIBS ...])
# One static library per module folder (an interface library when the module
# is headers only). The tree root is the public include root
# ("Base/Rtl/Rtl.h"); a module's Private folder is visible only to itself.
#
# Real code, stand-in or fake is chosen only where an executable is linked
# (cmake/OvServices.cmake): a library that calls a service links the service's
# slot, Ov::Slot::<Name>, never a stand-in or a fake, and no stand-in is
# compiled into a real library.
function(ov_add_library target)
  cmake_parse_arguments(A "" "ALIAS;PRIVATE_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    # A module of headers only: a contract that several libraries share.
    add_library(${target} INTERFACE)
    add_library(${A_ALIAS} ALIAS ${target})
    set_property(TARGET ${target} PROPERTY OV_LIBRARY ON)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${A_SOURCES})
  add_library(${A_ALIAS} ALIAS ${target})
  set_property(TARGET ${target} PROPERTY OV_LIBRARY ON)
  ov_unity_library(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(A_PRIVATE_DIR)
    target_include_directories(${target} PRIVATE ${A_PRIVATE_DIR})
  endif()
  if(A_LIBS)
    target_link_libraries(${target} PUBLIC ${A_LIBS})
  endif()
endfunction()

# Sources compile in batches of OV_UNITY_BATCH, one translation unit each:
# most of a file's compile time goes to the headers it shares with its
# neighbours (the standard library, the test framework's templates, the
# module's own headers), which a batch reads and instantiates once. A batch
# names its files from the top of the tree, so that every clone hits the
# compiler cache. A file stays out of batches when it is generated or has
# compile settings of its own. A file-private name is the file's own: no two
# files of a library define the same one, and what two files share lives once
# in the module's local header.
option(OV_UNITY_TESTS "Compile each test binary's sources in batches" ON)
option(OV_UNITY_LIBS "Compile the libraries' sources in batches" ON)
set(OV_UNITY_BATCH 8 CACHE STRING "Sources per batch of a library")
# A test file's compile time is mostly the test framework's templates and the
# module's inline code, instantiated again in every unit: a batch of 16 test
# files compiles in about two thirds of the time of two batches of 8.
set(OV_UNITY_TEST_BATCH 16 CACHE STRING "Sources per batch of a test binary")

# ov_unity_batches(<target> <out> [SINGLE] sources...): the sources with the
# batched ones replaced by their batches. SINGLE leaves a batch of one file as
# the file itself.
function(ov_unity_batches target out)
  set(single_ok FALSE)
  set(sources ${ARGN})
  if(sources MATCHES "^SINGLE;")
    set(single_ok TRUE)
    list(REMOVE_AT sources 0)
  endif()
  set(result "")
  set(text "")
  set(count 0)
  set(batch 0)
  foreach(src ${sources} "")
    if(src MATCHES "^\\$<")
      list(APPEND result ${src})
      continue()
    endif()
    if(src)
      get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
      set(own "")
      foreach(prop GENERATED SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS
                   INCLUDE_DIRECTORIES)
        get_source_file_property(value ${path} ${prop})
        if(value)
          set(own ${prop})
        endif()
      endforeach()
      if(own OR NOT rel MATCHES "\\.cpp$" OR rel MATCHES "^\\.\\.")
        list(APPEND result ${src})
        continue()
      endif()
      string(APPEND text "#include \"${rel}\"\n")
      set(last ${src})
      math(EXPR count "${count} + 1")
    endif()
    if(count AND (count EQUAL OV_UNITY_BATCH OR NOT src))
      if(single_ok AND count EQUAL 1)
        list(APPEND result ${last})
      else()
        set(unity ${CMAKE_CURRENT_BINARY_DIR}/${target}Batch${batch}.cpp)
        file(CONFIGURE OUTPUT ${unity} CONTENT "// Generated: one batch of ${target}'s sources.\n${text}" @ONLY)
        list(APPEND result ${unity})
        math(EXPR batch "${batch} + 1")
      endif()
      set(text "")
      set(count 0)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(ov_unity_sources target out)
  if(NOT OV_UNITY_TESTS)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(OV_UNITY_BATCH ${OV_UNITY_TEST_BATCH})
  ov_unity_batches(${target} result ${ARGN})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Every library compiles in batches: no binary links a service's stand-in or
# fake beside its real library (the slot check below), so no batch holds a
# function that another object of the binary defines too. A binary that needs
# one file of a batch links all of it: the fakes define every call of the
# libraries linked beside them (inert where no test reaches it). A batch is
# made once the folder's CMake file has run, so that source properties set
# after the library count.
function(ov_unity_library target)
  if(NOT OV_UNITY_LIBS)
    return()
  endif()
  # A deferred call reads its arguments when it runs: name the target now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL ov_unity_library_now [[${target}]])")
endfunction()

function(ov_unity_library_now target)
  get_target_property(sources ${target} SOURCES)
  ov_unity_batches(${target} result SINGLE ${sources})
  set_property(TARGET ${target} PROPERTY SOURCES ${result})
endfunction()

# Programs of Tools/ (generators the build runs; peers, writers and galleries
# that tests start) come from another build tree of the same sources when
# OV_TOOLS_FROM names that tree's bin/: ov.sh's sanitizer build takes the
# Release build's, which it has just built and tested, instead of compiling
# and instrumenting them again. The tools' libraries are still built and
# tested in every tree.
set(OV_TOOLS_FROM "" CACHE PATH "bin/ of a build of this tree whose tool programs this build runs")

# ov_add_tool(<target> SOURCES ... [LIBS ...] [SERVICES <forms>] [INCLUDES <dirs>])
function(ov_add_tool target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;SERVICES;INCLUDES" ${ARGN})
  if(OV_TOOLS_FROM)
    # Linked into this tree's bin/, where the tests look for programs beside themselves.
    set(program ${OV_TOOLS_FROM}/${target})
    add_executable(${target} IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${program})
    file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    file(CREATE_LINK ${program} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${target} SYMBOLIC)
    return()
  endif()
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  if(A_INCLUDES)
    target_include_directories(${target} PRIVATE ${A_INCLUDES})
  endif()
  if(A_SERVICES)
    ov_use_services(${target} ${A_SERVICES})
  endif()
endfunction()

# The test framework's header, parsed once a tree instead of once a test
# object (about 1.5 of a test object's 5 CPU-seconds): the target owner
# compiles it with the test code's flags, every test binary reuses it. The
# checksum file beside it names what the header was made from (compiler,
# flags, test framework), for the compiler cache to hash in place of the
# header's own bytes, which differ from run to run.
function(ov_test_framework_pch owner)
  if(NOT OV_TEST_PCH)
    return()
  endif()
  target_precompile_headers(${owner} PRIVATE <gtest/gtest.h>)
  set_property(TARGET ${owner} PROPERTY CXX_COMPILER_LAUNCHER ${OV_TEST_LAUNCHER})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(pch ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${owner}.dir/cmake_pch.hxx.gch)
  else()
    set(pch ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${owner}.dir/cmake_pch.hxx.pch)
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  set(key "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} GTest ${GTest_VERSION}
${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}} ${OV_TEST_CODE_FLAGS} ${OV_SANITIZE} ${OV_FUZZ} ${OV_WERROR}")
  string(SHA256 sum "${key}")
  file(CONFIGURE OUTPUT ${pch}.sum CONTENT "${sum}\n")
  set_property(GLOBAL PROPERTY OV_TEST_PCH_OWNER ${owner})
endfunction()

# ov_add_test(<target> SOURCES ... LIBS ... [SERVICES <forms>] INIT <StaticInitFunction> [HEADER <header>]
#             [SHARDS <n>] [RUNS_TOOL] [PROPERTIES <test properties>])
# Each test binary links the shared test main (Tests/TestMain.cpp), which runs
# the module's start-up function first, as the program does, and isolates the
# user folders; a generated file names the function.
# SERVICES takes the words of ov_use_services. SHARDS runs a binary whose
# cases mostly wait (on a program, a peer, a window) as n ctest tests, each
# with every n-th case (the test framework's own sharding), side by side.
# RUNS_TOOL marks a binary that tests a tool's program: a tree that takes its
# tools from another (OV_TOOLS_FROM) leaves it to that tree, which runs the
# same program.
function(ov_add_test target)
  cmake_parse_arguments(A "RUNS_TOOL" "INIT;HEADER;SHARDS" "SOURCES;LIBS;SERVICES;PROPERTIES" ${ARGN})
  if(NOT OV_TESTS OR (A_RUNS_TOOL AND OV_TOOLS_FROM))
    return()
  endif()
  set(OV_TEST_INIT ${A_INIT})
  set(OV_TEST_HEADER ${A_HEADER})
  set(OV_TEST_TARGET ${target})
  configure_file(${PROJECT_SOURCE_DIR}/Tests/TestInit.cpp.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}Init.cpp @ONLY)
  # The start-up file joins the last batch: on its own it cost a compile of
  # the module's header for every binary.
  ov_unity_sources(${target} sources ${A_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/${target}Init.cpp)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${OV_TEST_CODE_FLAGS})
  target_link_libraries(${target} PRIVATE OvTestMain ${A_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  get_property(pch_owner GLOBAL PROPERTY OV_TEST_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(${target} REUSE_FROM ${pch_owner})
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${OV_TEST_LAUNCHER})
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tests)
  ov_use_services(${target} ${A_SERVICES})
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${target} PROPERTIES TIMEOUT 600 ${A_PROPERTIES})
    return()
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}.${shard} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${target}.${shard} PROPERTIES TIMEOUT 600 ${A_PROPERTIES}
      ENVIRONMENT_MODIFICATION "GTEST_TOTAL_SHARDS=set:${A_SHARDS};GTEST_SHARD_INDEX=set:${shard}")
    # Under the sanitizers the programs these binaries start compute rather than wait: the shards
    # of one binary take turns, as its cases did before it was split.
    if(OV_SANITIZE)
      set_property(TEST ${target}.${shard} APPEND PROPERTY RESOURCE_LOCK ${target})
    endif()
  endforeach()
endfunction()

# Golden files of a test are read from (and, with OV_WRITE_GOLDEN=1, written
# into) the Golden/ folder beside its sources, named from the top of the tree
# (Tests/TestPaths.h).
function(ov_test_golden_dir target)
  if(TARGET ${target})
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/Golden)
    target_compile_definitions(${target} PRIVATE OV_GOLDEN_DIR="${dir}")
  endif()
endfunction()

# The UI data set's files, painted once a test run by the OvUiDataFiles test
# (Tests/Tools/UiData) and read by every test that draws the UI
# (Tests/Tools/UiData/UiDataShared.h): painting them is most of what such a
# test computes.
set(OV_TEST_UI_DATA ${PROJECT_BINARY_DIR}/Tests/UiDataFiles)
function(ov_use_ui_data target)
  ov_use_test_data(${target} OvUiDataFiles OV_TEST_UI_DATA ${OV_TEST_UI_DATA})
endfunction()

# ov_use_test_data(<target> <fixture> <variable> <folder>): the tests of a test
# binary (its shards too) read files that the ctest test <fixture> writes once
# a test run into <folder>, named to them by the environment <variable>.
function(ov_use_test_data target fixture variable folder)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    if(test MATCHES "^${target}(\\.[0-9]+)?$")
      set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${fixture})
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${variable}=${folder})
    endif()
  endforeach()
endfunction()

# ov_add_picture_test(<target> SOURCES ... LIBS ... SERVICES ... [FONTS] [GOLDEN <dir>] [INCLUDES <dirs>])
# A test that draws frames on Mesa's surfaceless llvmpipe (vector width
# pinned, as the GL tests do) with the data set's art; FONTS adds the text
# engine with DejaVu glyphs and string files; GOLDEN names the folder of its
# golden pictures from the top of the tree.
function(ov_add_picture_test target)
  cmake_parse_arguments(A "FONTS" "GOLDEN" "SOURCES;LIBS;SERVICES;INCLUDES" ${ARGN})
  set(libs ${A_LIBS} Ov::ToolsUiData Ov::EngineFrame Ov::EngineGr OvEngineEventTestDrive OvFakeOsInput
    Ov::BaseOsInput)
  if(A_FONTS)
    find_package(Freetype REQUIRED)
    list(APPEND libs Ov::EngineText Ov::ToolsFontRange Freetype::Freetype Ov::ToolsStringFile)
  endif()
  ov_add_test(${target}
    INIT CtlPictureStaticInit HEADER Tests/Engine/Controls/CtlPictureInit.h
    SOURCES ${A_SOURCES}
    LIBS ${libs}
    SERVICES ${A_SERVICES}
    # Drawing keeps the cores busy: two of the test slots (ov.sh runs twice as
    # many tests as cores, for the many that wait). They start before the
    # short tests (COST), so that none of them is the last to end.
    PROPERTIES ENVIRONMENT LP_NATIVE_VECTOR_WIDTH=128 PROCESSORS 2 COST 40)
  ov_use_ui_data(${target})
  if(TARGET ${target})
    target_include_directories(${target} PRIVATE ${A_INCLUDES} ${PROJECT_SOURCE_DIR}/Engine/Gr/Gles3/Private)
    if(A_GOLDEN)
      target_compile_definitions(${target} PRIVATE OV_GOLDEN_DIR="${A_GOLDEN}")
    endif()
  endif()
endfunction()

# ov_add_fuzz(<target> SOURCES ... LIBS ... [SERVICES <forms>] INIT <fn> HEADER <header> CORPUS <dir>)
function(ov_add_fuzz target)
  cmake_parse_arguments(A "" "INIT;HEADER;CORPUS" "SOURCES;LIBS;SERVICES" ${ARGN})
  if(NOT OV_FUZZ)
    return()
  endif()
  add_executable(${target} ${A_SOURCES})
  target_compile_definitions(${target} PRIVATE OV_FUZZ_INIT=${A_INIT})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${A_LIBS} Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tests)
  ov_use_services(${target} ${A_SERVICES})
  set_property(GLOBAL APPEND PROPERTY OV_FUZZ_TARGETS "${target}|${A_CORPUS}")
endfunction()

function(ov_write_fuzz_list)
  get_property(targets GLOBAL PROPERTY OV_FUZZ_TARGETS)
  string(REPLACE ";" "\n" text "${targets}")
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${text}\n")
endfunction()

# --- service slots (the declarations are in cmake/OvServices.cmake) ---

# The target behind an Ov:: alias: Ov::EngineText is OvEngineText, Ov::OvConst is OvConst.
function(ov_target_of alias out)
  string(REGEX REPLACE "^Ov::(Ov)?" "Ov" name "${alias}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# ov_service(<Name> [REAL <libs>...] [STANDIN <lib>] [FAKE <lib>])
function(ov_service name)
  cmake_parse_arguments(A "" "STANDIN;FAKE" "REAL" ${ARGN})
  if(A_UNPARSED_ARGUMENTS OR (NOT A_REAL AND NOT A_STANDIN))
    message(FATAL_ERROR "ov_service(${name}): give REAL libraries or a STANDIN, and at most one FAKE")
  endif()
  set_property(GLOBAL APPEND PROPERTY OV_SERVICES ${name})
  foreach(kind REAL STANDIN FAKE)
    set_property(GLOBAL PROPERTY OV_SERVICE_${name}_${kind} "${A_${kind}}")
  endforeach()
  if(A_REAL)
    set(default REAL)
  else()
    set(default STANDIN)
  endif()
  # Evaluated for each executable that the slot reaches: its own choice.
  set(asked "$<TARGET_PROPERTY:OV_SERVICE_${name}>")
  set(form "$<IF:$<BOOL:${asked}>,${asked},${default}>")
  set_property(GLOBAL PROPERTY OV_SERVICE_${name}_FORM "${form}")
  add_library(OvSlot${name} INTERFACE)
  add_library(Ov::Slot::${name} ALIAS OvSlot${name})
  foreach(lib ${A_REAL})
    target_link_libraries(OvSlot${name} INTERFACE "$<$<STREQUAL:${form},REAL>:${lib}>")
  endforeach()
  foreach(kind STANDIN FAKE)
    if(A_${kind})
      ov_target_of(${A_${kind}} lib)
      # An object library's objects reach only the binaries that name them.
      target_link_libraries(OvSlot${name} INTERFACE "$<$<STREQUAL:${form},${kind}>:$<TARGET_OBJECTS:${lib}>>")
    endif()
  endforeach()
endfunction()

# ov_use_services(<target> [REAL <Name>...] [STANDIN <Name>...] [FAKE <Name>...])
# Chooses the form of each service named, and links its slot.
function(ov_use_services target)
  set(kind "")
  foreach(word ${ARGN})
    if(word MATCHES "^(REAL|STANDIN|FAKE)$")
      set(kind ${word})
      continue()
    endif()
    get_property(known GLOBAL PROPERTY OV_SERVICES)
    if(NOT word IN_LIST known)
      message(FATAL_ERROR "${target}: no service ${word} in cmake/OvServices.cmake")
    endif()
    if(NOT kind)
      message(FATAL_ERROR "${target}: say REAL, STANDIN or FAKE before ${word}")
    endif()
    get_property(libs GLOBAL PROPERTY OV_SERVICE_${word}_${kind})
    if(NOT libs)
      message(FATAL_ERROR "${target}: the service ${word} has no ${kind} form")
    endif()
    set_property(TARGET ${target} PROPERTY OV_SERVICE_${word} ${kind})
    target_link_libraries(${target} PRIVATE Ov::Slot::${word})
  endforeach()
endfunction()

# ov_add_stand_in(<Name> SOURCES ... [PRIVATE_DIR dir] [LIBS ...]): the stand-in of a service.
# ov_add_fake(<Name> SOURCES ... [PRIVATE_DIR dir] [LIBS ...]): its shared fake, for tests.
# Both are object libraries that link nothing themselves: what they call comes
# with their objects through the slot, so that a stand-in may call a service
# whose real library calls it back (a stand-in and the graphics front end)
# without making its objects depend on themselves.
function(ov_add_service_form kind service)
  cmake_parse_arguments(A "" "PRIVATE_DIR" "SOURCES;LIBS" ${ARGN})
  get_property(name GLOBAL PROPERTY OV_SERVICE_${service}_${kind})
  if(NOT name)
    message(FATAL_ERROR "the service ${service} has no ${kind} in cmake/OvServices.cmake")
  endif()
  ov_target_of(${name} target)
  add_library(${target} OBJECT ${A_SOURCES})
  if(NOT name STREQUAL target)
    add_library(${name} ALIAS ${target})
  endif()
  # A binary takes every object of a form, so batches change nothing it links.
  ov_unity_library(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tests ${A_PRIVATE_DIR})
  set_property(TARGET ${target} PROPERTY OV_FORM_LIBS ${A_LIBS})
  get_property(form GLOBAL PROPERTY OV_SERVICE_${service}_FORM)
  foreach(lib ${A_LIBS})
    target_link_libraries(OvSlot${service} INTERFACE "$<$<STREQUAL:${form},${kind}>:${lib}>")
  endforeach()
endfunction()

function(ov_add_stand_in service)
  ov_add_service_form(STANDIN ${service} ${ARGN})
endfunction()

function(ov_add_fake service)
  ov_add_service_form(FAKE ${service} ${ARGN})
endfunction()

# --- the slot check, made once the whole tree is read ---

# A library (ov_add_library) and a stand-in or fake link the slots of the
# services they call, never a form of one: otherwise a binary that takes a
# service's fake or stand-in would carry its real library too, and which of
# the two answers would depend on link order. The real libraries of one
# service may link one another (Ov::OvUiShell links Ov::OvUi). A test or
# program that chooses a service's stand-in or fake names none of its real
# libraries itself. Each breach is an error that names the slot to link.
function(ov_check_slots)
  get_property(services GLOBAL PROPERTY OV_SERVICES)
  foreach(service ${services})
    foreach(kind REAL STANDIN FAKE)
      get_property(forms GLOBAL PROPERTY OV_SERVICE_${service}_${kind})
      foreach(form ${forms})
        ov_real_target(${form} name)
        set(service_of_${name} ${service})
        set(kind_of_${name} ${kind})
      endforeach()
    endforeach()
  endforeach()
  ov_all_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target ${targets})
    get_target_property(library ${target} OV_LIBRARY)
    get_target_property(form_libs ${target} OV_FORM_LIBS)
    get_target_property(type ${target} TYPE)
    set(own "")
    if(kind_of_${target} STREQUAL "REAL")
      set(own "${service_of_${target}}")
    endif()
    if(library)
      set(libs "")
      foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(value ${target} ${prop})
        if(value)
          list(APPEND libs ${value})
        endif()
      endforeach()
    elseif(form_libs)
      set(libs ${form_libs})
    elseif(type STREQUAL "EXECUTABLE")
      get_target_property(libs ${target} LINK_LIBRARIES)
    else()
      continue()
    endif()
    foreach(lib ${libs})
      if(NOT TARGET "${lib}")
        continue()
      endif()
      ov_real_target(${lib} name)
      set(service "${service_of_${name}}")
      if(NOT service OR (kind_of_${name} STREQUAL "REAL" AND service STREQUAL own))
        continue()
      endif()
      if(type STREQUAL "EXECUTABLE")
        # A binary may name a real library whose service it leaves real.
        get_target_property(asked ${target} OV_SERVICE_${service})
        if(NOT asked OR asked MATCHES "^(REAL|NONE)$" OR NOT kind_of_${name} STREQUAL "REAL")
          continue()
        endif()
        message(SEND_ERROR "${target} takes the ${asked} form of the service ${service} and links its real library ${lib} too")
      else()
        message(SEND_ERROR "${target} links ${lib}, a form of the service ${service}: link Ov::Slot::${service}")
      endif()
    endforeach()
  endforeach()
endfunction()

# The target an alias stands for.
function(ov_real_target name out)
  if(TARGET ${name})
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(aliased)
      set(name ${aliased})
    endif()
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The targets of a folder and the folders below it.
function(ov_all_targets out dir)
  get_property(result DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    ov_all_targets(more ${subdir})
    list(APPEND result ${more})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ov_check_slots)
