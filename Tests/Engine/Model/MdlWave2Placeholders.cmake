# Binaries that link the real model module, which answers the model calls
# itself: of the model fake they take only the graphics-facing calls.
include_guard(GLOBAL)
add_library(OvFakeModelGrInst OBJECT ${PROJECT_SOURCE_DIR}/Tests/Fakes/FakeModelGr.cpp)
target_include_directories(OvFakeModelGrInst PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tests)
function(ov_wave2_real_model target)
  if(TARGET ${target})
    set_property(TARGET ${target} PROPERTY OV_SERVICE_Model NONE)
    target_link_libraries(${target} PRIVATE $<TARGET_OBJECTS:OvFakeModelGrInst>)
  endif()
endfunction()
