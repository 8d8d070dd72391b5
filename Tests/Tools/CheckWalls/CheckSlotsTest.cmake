# The slot check of cmake/OvTargets.cmake against small projects with breaches
# planted in them: each case configures one and says whether it must pass.
# Usage: cmake -DTOP=<tree> -DWORK=<scratch folder> -P CheckSlotsTest.cmake
set(fails 0)

# A project with the service Chat (a real library, a fake) and the lines given.
function(plant name want needle lines)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  file(WRITE ${dir}/Chat.cpp "int ChatCount() { return 0; }\n")
  file(WRITE ${dir}/FakeChat.cpp "int ChatCount() { return 1; }\n")
  file(WRITE ${dir}/Main.cpp "int ChatCount();\nint main() { return ChatCount(); }\n")
  file(WRITE ${dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(Plant LANGUAGES CXX)
include(${TOP}/cmake/OvTargets.cmake)
ov_service(Chat REAL Ov::OvChat FAKE OvFakeChat)
ov_add_library(OvChat ALIAS Ov::OvChat SOURCES Chat.cpp)
${lines}
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build -G Ninja
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  if((want STREQUAL "pass" AND NOT result EQUAL 0) OR (want STREQUAL "fail" AND result EQUAL 0)
     OR (needle AND NOT flat MATCHES "${needle}"))
    message("FAILED: ${name} (exit ${result})\n${out}")
    math(EXPR fails "${fails} + 1")
    set(fails ${fails} PARENT_SCOPE)
  else()
    message("passed: ${name}")
  endif()
endfunction()

plant(slot pass "" "ov_add_library(OvUiChat ALIAS Ov::OvUiChat LIBS Ov::Slot::Chat)
ov_add_fake(Chat SOURCES FakeChat.cpp)
add_executable(ChatTest Main.cpp)
target_link_libraries(ChatTest PRIVATE Ov::OvUiChat)
ov_use_services(ChatTest FAKE Chat)")
plant(library_past_slot fail "OvUiChat links Ov::OvChat, a form of the service Chat: link Ov::Slot::Chat"
  "ov_add_library(OvUiChat ALIAS Ov::OvUiChat LIBS Ov::OvChat)")
plant(headers_past_slot fail "OvUiChatApi links Ov::OvChat, a form of the service Chat"
  "ov_add_library(OvUiChatApi ALIAS Ov::OvUiChatApi LIBS Ov::OvChat)")
plant(link_added_later fail "OvUiChat links Ov::OvChat, a form of the service Chat"
  "ov_add_library(OvUiChat ALIAS Ov::OvUiChat SOURCES Main.cpp)
target_link_libraries(OvUiChat PUBLIC Ov::OvChat)")
plant(fake_links_real fail "OvFakeChat links Ov::OvChat, a form of the service Chat"
  "ov_add_fake(Chat SOURCES FakeChat.cpp LIBS Ov::OvChat)")
plant(test_takes_fake_and_real fail "ChatTest takes the FAKE form of the service Chat and links its real library Ov::OvChat too"
  "ov_add_fake(Chat SOURCES FakeChat.cpp)
add_executable(ChatTest Main.cpp)
target_link_libraries(ChatTest PRIVATE Ov::OvChat)
ov_use_services(ChatTest FAKE Chat)")
plant(real_libraries_of_one_service pass ""
  "ov_service(Party REAL Ov::OvPartyUi Ov::OvParty)
ov_add_library(OvParty ALIAS Ov::OvParty SOURCES Chat.cpp)
ov_add_library(OvPartyUi ALIAS Ov::OvPartyUi LIBS Ov::OvParty)")

if(fails)
  message(FATAL_ERROR "${fails} case(s) failed")
endif()
