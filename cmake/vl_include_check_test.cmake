# cmake -DROOT=<folder> -DLEVELS=<level>|... -DWORK=<scratch folder> -P cmake/vl_include_check_test.cmake:
# on a copy of ROOT's app/ the folder order passes, and one include from a panel into another
# panel, from a job into a panel or from the base into the shell, or a folder no level holds,
# each fails with its own line.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/vl_include_check.cmake)
if(NOT ROOT OR NOT LEVELS OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DROOT=<folder> -DLEVELS=<levels> -DWORK=<folder> -P vl_include_check_test.cmake")
endif()
string(REPLACE "|" ";" levels "${LEVELS}")
string(REPLACE "," " " levels "${levels}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${ROOT}/app" DESTINATION "${WORK}")

vl_folder_order_violations(none "${WORK}" ${levels})
if(none)
  string(REPLACE ";" "\n  " none "${none}")
  message(FATAL_ERROR "the tree as it is was refused:\n  ${none}")
endif()

# expect_refused(<file> <include line> <expected violation>): the file with the line added fails
# with exactly that violation, and passes again once the line is gone.
function(expect_refused file line expected)
  set(path "${WORK}/${file}")
  if(EXISTS "${path}")
    file(READ "${path}" kept)
  else()
    set(kept "")
  endif()
  file(WRITE "${path}" "${kept}${line}\n")
  vl_folder_order_violations(found "${WORK}" ${levels})
  if(kept STREQUAL "")
    file(REMOVE "${path}")
  else()
    file(WRITE "${path}" "${kept}")
  endif()
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "${file} with '${line}' gave:\n  ${found}\nexpected:\n  ${expected}")
  endif()
endfunction()

expect_refused(app/editor/panels/timeline/timeline.cpp "#include \"app/editor/panels/sidebar/inspector.h\""
               "app/editor/panels/timeline/timeline.cpp includes app/editor/panels/sidebar/inspector.h, of app/editor/panels/sidebar beside app/editor/panels/timeline")
expect_refused(app/jobs/share.cpp "#include \"app/editor/panels/timeline/timeline.h\""
               "app/jobs/share.cpp includes app/editor/panels/timeline/timeline.h, of app/editor/panels/timeline above app/jobs")
expect_refused(app/base/prefs.cpp "  #  include \"app/shell/app.h\"  // spaced"
               "app/base/prefs.cpp includes app/shell/app.h, of app/shell above app/base")
expect_refused(app/editor/history.h "#include \"app/editor/screen/screen.h\""
               "app/editor/history.h includes app/editor/screen/screen.h, of app/editor/screen above app/editor")
expect_refused(app/stray/loose.h "#include \"app/base/prefs.h\"" "app/stray is in no level")
expect_refused(app/base/paths_more.h "#include \"app/nowhere/thing.h\""
               "app/base/paths_more.h includes app/nowhere/thing.h, whose folder is in no level")

# The README's folder lines are read as levels: one line a level, its folders in backquotes.
file(WRITE "${WORK}/README.md" "# App\n\n- `app/base/`: paths\n- `app/editor/panels/a/`, `app/editor/panels/b/`: the panels\n  - `app/editor/panels/a/`: not a level\n- `app/shell/`: the top\n")
vl_readme_levels(read "${WORK}/README.md")
set(expected "app/base" "app/editor/panels/a app/editor/panels/b" "app/shell")
if(NOT read STREQUAL "${expected}")
  message(FATAL_ERROR "README levels read as:\n  ${read}\nexpected:\n  ${expected}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "include check of the folder order: ok")
