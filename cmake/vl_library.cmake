# Batches a test program's files when VL_UNITY_TESTS is on. A test file is mostly the test
# framework's and its fixtures' headers and templates: a batch twice a library's size parses them
# half as often.
function(vl_unity_tests target)
  if(VL_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VL_UNITY_TEST_BATCH})
  endif()
endfunction()

# Batches a library's or the application's own files when VL_UNITY is on. Only for code whose
# files keep their file-local names apart: two files of a batch that both define a `kComponent`
# in an unnamed namespace no longer compile.
function(vl_unity target)
  if(VL_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VL_UNITY_BATCH})
  endif()
endfunction()

# Every batch compiles again the editor's inline code and templates its files share: four of
# the application's batches of 8 merged into one compile in under half their time.
function(vl_unity_app_batch target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VL_UNITY_APP_BATCH})
endfunction()

# Test code is built with less optimisation than the libraries it tests: at -Og a test file
# compiles in about three quarters of the -O1 time, and the code under test keeps the flags it
# ships with. gcc's -Og reports uses as maybe uninitialised that its own flow analysis cannot
# follow, even inside the standard library (std::stop_source), so test code goes without that
# warning; the libraries keep it. (The sanitized build is unoptimised throughout.)
function(vl_test_code target)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo,Release>:-Og;-Wno-maybe-uninitialized>")
endfunction()

# Pixel loops the sanitized tests spend most of their time in (every exported frame's blends
# and colour conversion) are optimised at -O1 in the sanitized build: unoptimised, they took
# over half of the export tests' time. The sanitizers still check them.
function(vl_sanitized_hot_code)
  if(VL_SANITIZE)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -O1)
  endif()
endfunction()

# vl_library(<name> [UNITY] [PCH <header>...] [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
#
# One static library per component: include/ is public, src/ private, every tests/*.cpp goes
# into one test binary <name>_tests registered with CTest. Tests find their fixtures through
# VL_SOURCE_DIR and may write below VL_TEST_TMP. UNITY: the library's files build in batches
# (vl_unity). PCH: headers most of the library's files include, parsed once when VL_PCH is on.
function(vl_library name)
  cmake_parse_arguments(A "UNITY" "" "PCH;PUBLIC_DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name} STATIC ${srcs})
  if(A_UNITY)
    vl_unity(${name})
  endif()
  if(A_PCH AND VL_PCH)
    target_precompile_headers(${name} PRIVATE ${A_PCH})
  endif()
  set_property(GLOBAL APPEND PROPERTY VL_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests AND BUILD_TESTING)
    add_executable(${name}_tests ${tests})
    target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                                     ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${name}_tests PRIVATE ${name} ${A_TEST_DEPS} vl_test_main GTest::gmock)
    vl_unity_tests(${name}_tests)
    vl_test_code(${name}_tests)
    # Writing the test framework's precompiled header costs about four times what it saves a
    # file that would parse those headers itself: it pays only from four files (or batches) on.
    list(LENGTH tests test_units)
    if(VL_UNITY_TESTS)
      math(EXPR test_units "(${test_units} + ${VL_UNITY_TEST_BATCH} - 1) / ${VL_UNITY_TEST_BATCH}")
    endif()
    if(VL_PCH AND test_units GREATER_EQUAL 4)
      target_precompile_headers(${name}_tests PRIVATE <gtest/gtest.h> <filesystem> <string> <vector>)
    endif()
    target_compile_definitions(${name}_tests PRIVATE
      VL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VL_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp/${name}")
    vl_test_suites(${name}_tests LABELS ${name})
  endif()
endfunction()
