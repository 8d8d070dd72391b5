# The instance tests link the real module, which answers the model calls
# itself: of the model fake they take only the graphics-facing calls.
add_library(OvFakeModelGrInst OBJECT ${PROJECT_SOURCE_DIR}/Tests/Fakes/FakeModelGr.cpp)
target_include_directories(OvFakeModelGrInst PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tests)
set_property(TARGET OvEngineModelInstTest PROPERTY OV_SERVICE_Model NONE)
target_link_libraries(OvEngineModelInstTest PRIVATE $<TARGET_OBJECTS:OvFakeModelGrInst>)
