# No test reads or writes the user's own folders (preferences, caches, projects, the Trash):
# a test program's process makes a HOME of its own (vl_test_main), and a test that runs a tool or
# a script gets one here, with the XDG folders inside it. What they all share is the GL driver's
# shader cache, which holds nothing of the program's.
set(VL_TEST_SHADER_CACHE ${CMAKE_BINARY_DIR}/test-shader-cache)

# vl_own_home(<test>...): gives each test, defined in the calling directory, a HOME of its own
# below the build.
function(vl_own_home)
  foreach(test ${ARGN})
    string(MAKE_C_IDENTIFIER "${test}" id)
    set(home ${CMAKE_BINARY_DIR}/test-home/${id})
    file(MAKE_DIRECTORY ${home})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                 HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_CACHE_HOME=${home}/.cache
                 XDG_DATA_HOME=${home}/.local/share XDG_STATE_HOME=${home}/.local/state
                 MESA_SHADER_CACHE_DIR=${VL_TEST_SHADER_CACHE})
  endforeach()
endfunction()

# vl_own_homes_here(): the same for every test the calling directory defines; called last in it.
function(vl_own_homes_here)
  get_property(tests DIRECTORY PROPERTY TESTS)
  vl_own_home(${tests})
endfunction()
