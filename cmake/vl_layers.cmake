# The libraries' layers: a library may link only libraries of a lower layer (tests, tools,
# benchmarks and the apps may link anything). The README's map of the libraries says the same
# in words; this table is what the build holds to.
set(VL_LAYERS
  "vl_core"
  "vl_json vl_image vl_platform"
  "vl_recording vl_media vl_http"
  "vl_project"
  "vl_engine vl_render vl_vision"
  "vl_session vl_capture vl_tts vl_transcribe"
  "vl_services vl_export vl_playback vl_import"
  "vl_agent")

# vl_layer_violations(<out> <library=dep,dep,...>...): one line for every link from a library to
# one of its own layer or above, or from a library the table does not place. Pure list work, so
# that it can be checked in script mode on made-up links.
function(vl_layer_violations out)
  set(found)
  set(rank 0)
  foreach(layer ${VL_LAYERS})
    string(REPLACE " " ";" members "${layer}")
    foreach(m ${members})
      set(rank_${m} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  foreach(entry ${ARGN})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 lib)
    list(LENGTH parts n)
    set(deps)
    if(n GREATER 1)
      list(GET parts 1 deps)
      string(REPLACE "," ";" deps "${deps}")
    endif()
    if(NOT DEFINED rank_${lib})
      list(APPEND found "${lib} is in no layer of cmake/vl_layers.cmake")
      continue()
    endif()
    foreach(dep ${deps})
      if(DEFINED rank_${dep} AND NOT rank_${dep} LESS rank_${lib})
        list(APPEND found "${lib} links ${dep}, which is not below it")
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Checks every library target that vl_library() made, from the links CMake itself recorded.
function(vl_check_layers)
  get_property(libs GLOBAL PROPERTY VL_LIBRARIES)
  set(entries)
  foreach(lib ${libs})
    get_target_property(links ${lib} LINK_LIBRARIES)
    if(NOT links)
      set(links)
    endif()
    string(REPLACE ";" "," links "${links}")
    list(APPEND entries "${lib}=${links}")
  endforeach()
  vl_layer_violations(found ${entries})
  if(found)
    string(REPLACE ";" "\n  " found "${found}")
    message(FATAL_ERROR "Library layering broken:\n  ${found}")
  endif()
endfunction()
