# Finds whisper.cpp and its ggml as the shared libraries that scripts/setup.d/50-whisper.sh
# builds into third_party/whisper. ggml's CPU backends (libggml-cpu-<variant>.so, one per
# instruction set) sit beside them and are loaded at run time, not linked.
#
#   WhisperCpp_ROOT       search here first (a folder with lib/ and include/)
#   WhisperCpp_FOUND      true when the headers and the three libraries were found
#   WhisperCpp::WhisperCpp imported target (headers, libraries in link order, threads)
include(FindPackageHandleStandardArgs)
find_package(Threads REQUIRED)

set(_whisper_hints ${WhisperCpp_ROOT} $ENV{WhisperCpp_ROOT} ${CMAKE_SOURCE_DIR}/third_party/whisper)
find_path(WhisperCpp_INCLUDE_DIR whisper.h HINTS ${_whisper_hints} PATH_SUFFIXES include NO_DEFAULT_PATH)
set(_whisper_libs)
foreach(_part whisper ggml ggml-base)
  string(MAKE_C_IDENTIFIER ${_part} _id)
  find_library(WhisperCpp_${_id}_LIBRARY NAMES lib${_part}.so HINTS ${_whisper_hints} PATH_SUFFIXES lib
               NO_DEFAULT_PATH)
  list(APPEND _whisper_libs WhisperCpp_${_id}_LIBRARY)
endforeach()

find_package_handle_standard_args(WhisperCpp
  REQUIRED_VARS WhisperCpp_INCLUDE_DIR ${_whisper_libs}
  REASON_FAILURE_MESSAGE "run scripts/setup.sh, which builds it into third_party/whisper")

if(WhisperCpp_FOUND AND NOT TARGET WhisperCpp::WhisperCpp)
  add_library(WhisperCpp::WhisperCpp INTERFACE IMPORTED)
  set_target_properties(WhisperCpp::WhisperCpp PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${WhisperCpp_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "${WhisperCpp_whisper_LIBRARY};${WhisperCpp_ggml_LIBRARY};${WhisperCpp_ggml_base_LIBRARY};Threads::Threads")
endif()
mark_as_advanced(WhisperCpp_INCLUDE_DIR ${_whisper_libs})
