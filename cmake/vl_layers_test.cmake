# cmake -P cmake/vl_layers_test.cmake: the layer check finds links that go up or sideways and
# libraries that no layer holds, and passes links that go down.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/vl_layers.cmake)

vl_layer_violations(none "vl_project=vl_core,vl_json,vl_recording,Threads::Threads" "vl_core=" "vl_agent=vl_services,vl_core")
if(none)
  message(FATAL_ERROR "downward links were refused: ${none}")
endif()

vl_layer_violations(found "vl_json=vl_project" "vl_media=vl_recording" "vl_stray=vl_core" "vl_core=vl_core")
set(expected
  "vl_json links vl_project, which is not below it"
  "vl_media links vl_recording, which is not below it"
  "vl_stray is in no layer of cmake/vl_layers.cmake"
  "vl_core links vl_core, which is not below it")
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "layer check found:\n${found}\nexpected:\n${expected}")
endif()
message(STATUS "layer check: ok")
