# Run by ctest as it reads a directory's tests (see vl_test_suites.cmake): writes, when the
# program is newer than it, the list of the program's suites as CTest tests, and reads it.
# Set by the caller: program, prefix, labels, timeout, working_directory, cmake_command, list_file,
# locks_file (the suites that hold a lock, see vl_test_locks.cmake), gate (what each suite starts
# through, maybe nothing), include_file (the file that sets these).

function(vl_write_suite_list)
  execute_process(COMMAND "${program}" --gtest_list_tests
                  WORKING_DIRECTORY "${working_directory}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
  if(NOT status EQUAL 0)
    # One failing test that says why; the list is not written, so the next run lists again.
    set(name "${prefix}.NOT_LISTED")
    add_test("${name}" "${cmake_command}" -E echo "${program} --gtest_list_tests exited with ${status}: ${errors}")
    set_tests_properties("${name}" PROPERTIES WILL_FAIL TRUE LABELS "${labels}")
    return()
  endif()
  # "Suite." lines, each followed by its tests ("  Name", maybe with a "  # GetParam() = ..."
  # comment); typed and parameterised suites' names carry a "/".
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endforeach()
  set(text "")
  set(listed "")
  set(gate_words "")
  foreach(word IN LISTS gate)
    string(APPEND gate_words "[==[${word}]==] ")
  endforeach()
  foreach(suite IN LISTS suites)
    if(count_${suite} EQUAL 0 OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(name "${prefix}.${suite}")
    set(lock "")
    # ctest starts the suites with most tests first while it has no times of its own for them
    # (a fresh build's run). The locked suites go before every other: the ones that run alone
    # while nothing else has started yet, then the desktop's, whose one-at-a-time chain is the
    # longest path of the run; the rest fill the other jobs beside it.
    set(cost ${count_${suite}})
    list(FIND VL_DESKTOP_SUITES "${name}" desktop)
    list(FIND VL_SERIAL_SUITES "${name}" serial)
    if(desktop GREATER -1)
      set(lock " RESOURCE_LOCK desktop")
      math(EXPR cost "${cost} + 100000")
    elseif(serial GREATER -1)
      set(lock " RUN_SERIAL TRUE")
      math(EXPR cost "${cost} + 200000")
    endif()
    string(APPEND listed "[==[${name}]==] ")
    string(APPEND text
      "add_test([==[${name}]==] ${gate_words}[==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${working_directory}]==] "
      "LABELS [==[${labels}]==] TIMEOUT ${timeout} COST ${cost}${lock})\n")
  endforeach()
  string(APPEND text "set(listed_suites ${listed})\n")
  file(WRITE "${list_file}.new" "${text}")
  file(RENAME "${list_file}.new" "${list_file}")
endfunction()

include("${locks_file}")
if(NOT EXISTS "${program}")
  add_test("${prefix}.NOT_BUILT" "${prefix}_tests_NOT_BUILT")
elseif(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}" OR "${locks_file}" IS_NEWER_THAN "${list_file}"
       OR "${include_file}" IS_NEWER_THAN "${list_file}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${list_file}")
  vl_write_suite_list()
endif()
if(EXISTS "${list_file}")
  include("${list_file}")
endif()

# A lock that names a suite this program does not have holds nothing: said by a failing test.
set(unknown "")
foreach(name IN LISTS VL_DESKTOP_SUITES VL_SERIAL_SUITES)
  string(FIND "${name}" "${prefix}." at)
  if(at EQUAL 0 AND DEFINED listed_suites)
    list(FIND listed_suites "${name}" found)
    if(found EQUAL -1)
      string(APPEND unknown " ${name}")
    endif()
  endif()
endforeach()
if(unknown)
  add_test("${prefix}.LOCKS_NAME_UNKNOWN_SUITES" "${cmake_command}" -E echo "vl_test_locks.cmake names no suite of ${program}:${unknown}")
  set_tests_properties("${prefix}.LOCKS_NAME_UNKNOWN_SUITES" PROPERTIES WILL_FAIL TRUE LABELS "${labels}")
endif()
