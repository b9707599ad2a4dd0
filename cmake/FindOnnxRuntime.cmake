# Finds ONNX Runtime: the shared library libonnxruntime.so.1 and its C API headers, as
# scripts/setup.d/40-onnxruntime.sh unpacks them into third_party/onnxruntime.
#
#   OnnxRuntime_ROOT         search here first (a folder with lib/ and include/)
#   OnnxRuntime_FOUND        true when both parts were found
#   OnnxRuntime_API_VERSION  the ORT_API_VERSION that the headers declare
#   OnnxRuntime::OnnxRuntime imported target (headers and library)
include(FindPackageHandleStandardArgs)

set(_ort_hints ${OnnxRuntime_ROOT} $ENV{OnnxRuntime_ROOT} ${CMAKE_SOURCE_DIR}/third_party/onnxruntime)
find_path(OnnxRuntime_INCLUDE_DIR onnxruntime_c_api.h
  HINTS ${_ort_hints} PATH_SUFFIXES include include/onnxruntime)
find_library(OnnxRuntime_LIBRARY NAMES libonnxruntime.so.1 onnxruntime
  HINTS ${_ort_hints} PATH_SUFFIXES lib)

if(OnnxRuntime_INCLUDE_DIR AND EXISTS ${OnnxRuntime_INCLUDE_DIR}/onnxruntime_c_api.h)
  file(STRINGS ${OnnxRuntime_INCLUDE_DIR}/onnxruntime_c_api.h _ort_version_line
       REGEX "^#define ORT_API_VERSION [0-9]+")
  string(REGEX REPLACE "^#define ORT_API_VERSION ([0-9]+).*" "\\1" OnnxRuntime_API_VERSION
         "${_ort_version_line}")
endif()

find_package_handle_standard_args(OnnxRuntime
  REQUIRED_VARS OnnxRuntime_LIBRARY OnnxRuntime_INCLUDE_DIR
  VERSION_VAR OnnxRuntime_API_VERSION
  REASON_FAILURE_MESSAGE "run scripts/setup.sh, which installs it into third_party/onnxruntime")

if(OnnxRuntime_FOUND AND NOT TARGET OnnxRuntime::OnnxRuntime)
  add_library(OnnxRuntime::OnnxRuntime SHARED IMPORTED)
  set_target_properties(OnnxRuntime::OnnxRuntime PROPERTIES
    IMPORTED_LOCATION ${OnnxRuntime_LIBRARY}
    IMPORTED_SONAME libonnxruntime.so.1
    INTERFACE_INCLUDE_DIRECTORIES ${OnnxRuntime_INCLUDE_DIR})
endif()
mark_as_advanced(OnnxRuntime_INCLUDE_DIR OnnxRuntime_LIBRARY)
