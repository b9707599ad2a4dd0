# cmake -DROOT=<folder> -DLEVELS=<level>|... -DWORK=<scratch folder> -P cmake/vl_include_check_test.cmake:
# on a copy of ROOT's app/ the folder order passes, and one include from a panel into another
# panel, from a job into a panel or from the base into the shell, a project header named
# relative to a folder or in angle brackets, a block of a namespace other than the file's
# folder's, or a folder no level holds, each fails with its own line, naming the file and the line
# number.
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

# planted(<out> <text> <line> <at>): the text with the line inserted as its line number <at>, or
# after its last line when <at> is 0.
function(planted out text line at)
  if(at EQUAL 0)
    set(${out} "${text}${line}\n" PARENT_SCOPE)
    return()
  endif()
  set(head "")
  set(rest "${text}")
  if(at GREATER 1)
    foreach(i RANGE 2 ${at})
      string(FIND "${rest}" "\n" end)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${rest}" 0 ${end} part)
      string(APPEND head "${part}")
      string(SUBSTRING "${rest}" ${end} -1 rest)
    endforeach()
  endif()
  set(${out} "${head}${line}\n${rest}" PARENT_SCOPE)
endfunction()

# expect_refused(<file> <at> <include line> <why>): the file with the line planted as its line
# number <at> (0: after its last line) fails with exactly "<file>:<number> <why>", and passes again
# once the line is gone; an empty <why>: the line is accepted. A line may hold "\n" to plant two;
# the second one's refusal then follows after a ";" in <why>, with its own number.
function(expect_refused file at line why)
  set(path "${WORK}/${file}")
  if(EXISTS "${path}")
    file(READ "${path}" kept)
  else()
    set(kept "")
  endif()
  set(number ${at})
  if(number EQUAL 0)
    string(REGEX MATCHALL "\n" breaks "${kept}")
    list(LENGTH breaks number)
    math(EXPR number "${number} + 1")
  endif()
  set(expected "")
  if(why)
    set(expected "${file}:${number} ${why}")
  endif()
  planted(text "${kept}" "${line}" ${at})
  file(WRITE "${path}" "${text}")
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

# One case a row: the file, the line number to plant at (0: the end), the include line and why it
# is refused (empty: accepted), separated by "|".
set(cases
  # The folder order: beside, above, spaced out, and a folder in no level.
  "app/editor/panels/timeline/timeline.cpp|0|#include \"app/editor/panels/sidebar/inspector.h\"|includes app/editor/panels/sidebar/inspector.h, of app/editor/panels/sidebar beside app/editor/panels/timeline"
  "app/jobs/share.cpp|0|#include \"app/editor/panels/timeline/timeline.h\"|includes app/editor/panels/timeline/timeline.h, of app/editor/panels/timeline above app/jobs"
  "app/base/prefs.cpp|0|  #  include \"app/shell/app.h\"  // spaced|includes app/shell/app.h, of app/shell above app/base"
  "app/editor/history.h|0|#include \"app/editor/screen/screen.h\"|includes app/editor/screen/screen.h, of app/editor/screen above app/editor"
  "app/base/paths_more.h|0|#include \"app/nowhere/thing.h\"|includes app/nowhere/thing.h, whose folder is in no level"
  # A project header reached another way than from its root compiles as well, so it is refused
  # for its form: relative to the including file's folder, with "./" or "../", or in angle
  # brackets. The "../" one stands among code whose ";" and "[" would join lines in a list.
  "app/editor/history.h|0|#include \"panels/timeline/timeline.h\"|includes \"panels/timeline/timeline.h\", not named from app/, ui/, widgets/ or a library's vl_<name>/"
  "app/editor/panels/sidebar/inspector.cpp|42|#include \"../timeline/timeline.h\"|includes ../timeline/timeline.h by a path relative to a folder"
  "app/editor/history.h|0|#include <app/editor/panels/timeline/timeline.h>|includes <app/editor/panels/timeline/timeline.h>, a project header, in angle brackets"
  "app/editor/history.h|0|#include \"app/editor/../base/prefs.h\"|includes app/editor/../base/prefs.h by a path relative to a folder"
  "app/editor/history.h|0|#include \"./document.h\"|includes ./document.h by a path relative to a folder"
  "app/editor/history.h|0|#include <vl_core/result.h>|includes <vl_core/result.h>, a project header, in angle brackets"
  "app/editor/history.h|0|#include <widgets/theme.h>|includes <widgets/theme.h>, a project header, in angle brackets"
  # The system's and the outside libraries' headers stay in angle brackets, the project's roots
  # in quotes.
  "app/editor/history.h|0|#include <gtest/gtest.h>|"
  "app/editor/history.h|0|#include <X11/Xlib.h>|"
  "app/editor/history.h|0|#include <imgui.h>|"
  "app/editor/history.h|0|#include <vector>|"
  "app/editor/history.h|0|#include \"vl_core/result.h\"|"
  "app/editor/history.h|0|#include \"ui/context.h\"|"
  "app/editor/history.h|0|#include \"widgets/theme.h\"|"
  "app/editor/history.h|0|#include \"app/base/prefs.h\"|")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 at)
  list(GET fields 2 line)
  list(GET fields 3 why)
  expect_refused("${file}" ${at} "${line}" "${why}")
endforeach()
# Two refused lines of one file are both named, each with its own number; a comment's "[" and
# ";" between them hide neither.
expect_refused(app/editor/history.h 7 "#include \"document.h\"  // [the core's; see below\n#include <ui/context.h>"
               "includes \"document.h\", not named from app/, ui/, widgets/ or a library's vl_<name>/;app/editor/history.h:8 includes <ui/context.h>, a project header, in angle brackets")

# A file's namespace is its folder's, nested ones inside it included; a block of another only
# forward-declares. A ";" cannot stand in a row of the table above, so these are called one by one.
set(outside "not its folder's vorelle::")
expect_refused(app/base/prefs.h 0 "namespace vorelle::shell { inline int planted = 0; }"
               "opens namespace vorelle::shell, ${outside}base")
expect_refused(app/base/prefs.h 0 "namespace vorelle::basement { inline int planted = 0; }"
               "opens namespace vorelle::basement, ${outside}base")
expect_refused(app/editor/history.h 0 "namespace vorelle::panels {\nint planted();\n}"
               "opens namespace vorelle::panels, ${outside}editor")
expect_refused(app/jobs/share.cpp 0 "namespace vorelle {\nstruct Planted;\nint planted();\n}"
               "opens namespace vorelle, ${outside}jobs")
expect_refused(app/base/prefs.h 0 "namespace vorelle::shell { struct Planted; class Other; }" "")
expect_refused(app/editor/history.h 0 "namespace vorelle::screen {\n// what the screen keeps\nstruct Planted;\n}" "")
expect_refused(app/editor/panels/timeline/timeline.cpp 0 "namespace vorelle::timeline::planted { inline int x = 0; }" "")
expect_refused(app/screens/recorder/area_select.cpp 0 "namespace vorelle::recorder::planted {\nint planted();\n}" "")

file(WRITE "${WORK}/app/stray/loose.h" "#include \"app/base/prefs.h\"\n")
vl_folder_order_violations(found "${WORK}" ${levels})
file(REMOVE_RECURSE "${WORK}/app/stray")
if(NOT found STREQUAL "app/stray is in no level")
  message(FATAL_ERROR "a folder in no level gave:\n  ${found}")
endif()

# A root whose app/ holds nothing to read (a mistyped or relative path) does not pass unread.
file(MAKE_DIRECTORY "${WORK}/empty/app")
vl_folder_order_violations(found "${WORK}/empty" ${levels})
if(NOT found STREQUAL "${WORK}/empty/app holds no source or header to check")
  message(FATAL_ERROR "an empty app/ gave:\n  ${found}")
endif()

# The README's folder lines are read as levels: one line a level, its folders in backquotes.
file(WRITE "${WORK}/README.md" "# App\n\n- `app/base/`: paths\n- `app/editor/panels/a/`, `app/editor/panels/b/`: the panels\n  - `app/editor/panels/a/`: not a level\n- `app/shell/`: the top\n")
vl_readme_levels(read "${WORK}/README.md")
set(expected "app/base" "app/editor/panels/a app/editor/panels/b" "app/shell")
if(NOT read STREQUAL "${expected}")
  message(FATAL_ERROR "README levels read as:\n  ${read}\nexpected:\n  ${expected}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "include check of the folder order: ok")
