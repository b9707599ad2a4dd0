# vl_test_suites(<test program> LABELS <label>...): registers the program's tests with CTest,
# one CTest test per test suite, named <program without _tests>.<suite>
# ("vl_export.ExportJob"). A suite's tests run in one process: starting a test program loads
# about a hundred shared libraries, which took longer than most tests themselves. Each test
# still gets a HOME of its own (vl_test_main). The suites are listed when ctest runs, from the
# program as built, and listed again only when the program is newer than the list.
set(VL_TEST_SUITES_ADD ${CMAKE_CURRENT_LIST_DIR}/vl_test_suites_add.cmake)
set(VL_TEST_LOCKS ${CMAKE_CURRENT_LIST_DIR}/vl_test_locks.cmake)
# How long a whole suite may run, in seconds (a single test had 600).
set(VL_TEST_SUITE_TIMEOUT 1200)
# With the memory gate, each suite starts through cmake/test_start_gate.sh, told what one test
# program may take: a sanitized one takes several times the memory of a plain one.
set(VL_TEST_START_GATE ${CMAKE_CURRENT_LIST_DIR}/test_start_gate.sh)

function(vl_test_suites target)
  cmake_parse_arguments(A "" "" "LABELS" ${ARGN})
  string(REGEX REPLACE "_tests$" "" prefix ${target})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites)
  set(gate "")
  if(VL_MEMORY_GATE AND VL_SANITIZE)
    set(gate "${VL_TEST_START_GATE};1500000")
  elseif(VL_MEMORY_GATE)
    set(gate "${VL_TEST_START_GATE};1000000")
  endif()
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(prefix [==[${prefix}]==])
set(labels [==[${A_LABELS}]==])
set(timeout [==[${VL_TEST_SUITE_TIMEOUT}]==])
set(working_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(cmake_command [==[${CMAKE_COMMAND}]==])
set(list_file [==[${base}_list.cmake]==])
set(locks_file [==[${VL_TEST_LOCKS}]==])
set(gate [==[${gate}]==])
set(include_file [==[${base}_include.cmake]==])
include([==[${VL_TEST_SUITES_ADD}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()
