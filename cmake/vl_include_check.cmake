# Two checks of the include lines of the application, each as a script or, included, as a
# function.
#
# cmake -DDIR=<folder> -DFORBIDDEN=<prefix>[;<prefix>...] -P cmake/vl_include_check.cmake: fails,
# naming each file and line, when a source or header under DIR includes a header whose path
# starts with one of the FORBIDDEN prefixes (`#include "app/..."`). With -DGLOB=<pattern> only the
# files of DIR itself that match it are read (not its subfolders), and -DEXCEPT=<name>[;<name>...]
# leaves those file names out.
#
# cmake -DROOT=<folder> -DLEVELS=<level>[|<level>...] [-DREADME=<file>] -P cmake/vl_include_check.cmake:
# the folder order. ROOT holds app/; each level names folders of app/ (comma-separated), from the
# ground up. A file may include its own folder and the folders of lower levels, never one of its
# own level nor above; every folder holding a file must be in a level. A file of app/ names a
# project header one way, in quotes from its root: "app/...", "ui/...", "widgets/..." or a
# library's "vl_<name>/..."; any other quoted include, an include in angle brackets whose first
# folder is one of those roots, and a path with "./" or "../" in it are refused, each with its
# file and line. With README, that file's folder lines ("- `app/...`" with the level's folders in
# backquotes, one level a line, in order) must name the same levels. A file's namespace is its
# folder's: every "namespace vorelle::..." block a file of app/ opens starts with vorelle:: and
# the last name of its folder (app/editor/panels: vorelle::panels), nested namespaces inside it
# allowed; a block of another namespace may only forward-declare ("class X;", "struct X;").
cmake_minimum_required(VERSION 3.25)

# vl_fail_listing(<heading> <line>...): stops with the heading and the lines, one a row.
function(vl_fail_listing heading)
  if(ARGN)
    string(REPLACE ";" "\n  " lines "${ARGN}")
    message(FATAL_ERROR "${heading}:\n  ${lines}")
  endif()
endfunction()

# vl_include_refusal(<out> <line> <folder>): why the include line of a file in <folder> breaks the
# include form or the folder order, or nothing. Reads the ranks vl_folder_order_violations set.
function(vl_include_refusal out line folder)
  set(why "")
  string(REGEX REPLACE "^[^\"<]*([\"<])([^\">]*).*$" "\\1;\\2" parts "${line}")
  list(GET parts 0 mark)
  list(GET parts 1 header)
  set(roots "^(app|ui|widgets|vl_[A-Za-z0-9_]+)/")
  if(header MATCHES "(^|/)\\.\\.?/")
    set(why "includes ${header} by a path relative to a folder")
  elseif(mark STREQUAL "<")
    if(header MATCHES "${roots}")
      set(why "includes <${header}>, a project header, in angle brackets")
    endif()
  elseif(NOT header MATCHES "${roots}")
    set(why "includes \"${header}\", not named from app/, ui/, widgets/ or a library's vl_<name>/")
  elseif(header MATCHES "^app/")
    get_filename_component(target "${header}" DIRECTORY)
    if(target STREQUAL folder)
    elseif(NOT DEFINED rank_${target})
      set(why "includes ${header}, whose folder is in no level")
    elseif(rank_${target} EQUAL rank_${folder})
      set(why "includes ${header}, of ${target} beside ${folder}")
    elseif(rank_${target} GREATER rank_${folder})
      set(why "includes ${header}, of ${target} above ${folder}")
    endif()
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

# vl_checked_text(<out> <path>): the file's text as the checks below read it. The characters a list
# would take apart (";", "[", "]", "\\") are put aside, so that no line hides in another.
function(vl_checked_text out path)
  file(READ "${path}" text)
  string(REGEX REPLACE "[][;\\\\]" "_" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# vl_include_refusals(<out> <text> <file> <folder>): "<file>:<line> <why>" for every include line
# of the file's checked text that vl_include_refusal refuses; a file with a refused include is
# then read line by line for the numbers.
function(vl_include_refusals out text file folder)
  set(include "[ \t]*#[ \t]*include[ \t]*[\"<]")
  string(REGEX MATCHALL "(^|\n)${include}[^\n]*" includes "${text}")
  set(refused FALSE)
  foreach(line IN LISTS includes)
    vl_include_refusal(why "${line}" "${folder}")
    if(why)
      set(refused TRUE)
      break()
    endif()
  endforeach()
  set(found)
  if(refused)
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^${include}")
        vl_include_refusal(why "${line}" "${folder}")
        if(why)
          list(APPEND found "${file}:${number} ${why}")
        endif()
      endif()
    endforeach()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# vl_namespace_refusals(<out> <text> <file> <folder>): "<file>:<line> <why>" for every block of a
# namespace of vorelle other than the folder's (nested ones inside it included) that holds more
# than forward declarations. The body read is the text up to the block's first "}", which is the
# whole of a block of forward declarations.
function(vl_namespace_refusals out text file folder)
  get_filename_component(own "${folder}" NAME)
  set(opening "(^|\n)[ \t]*namespace[ \t]+(vorelle(::[A-Za-z0-9_]+)*)[ \t]*{([^}]*)")
  set(forward "^([ \t\n]|//[^\n]*|(class|struct)[ \t]+[A-Za-z0-9_]+[ \t]*_)*$")
  set(found)
  set(number 1)
  while(text MATCHES "${opening}")
    set(block "${CMAKE_MATCH_0}")  # the checks below set the matches again
    set(lead "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(body "${CMAKE_MATCH_4}")
    string(FIND "${text}" "${block}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}${lead}")
    list(LENGTH breaks lines)
    math(EXPR line "${number} + ${lines}")
    if(NOT name MATCHES "^vorelle::${own}(::|$)" AND NOT body MATCHES "${forward}")
      list(APPEND found "${file}:${line} opens namespace ${name}, not its folder's vorelle::${own}")
    endif()
    string(REGEX MATCHALL "\n" breaks "${before}${block}")
    list(LENGTH breaks lines)
    math(EXPR number "${number} + ${lines}")
    string(LENGTH "${before}${block}" end)
    string(SUBSTRING "${text}" ${end} -1 text)
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# vl_folder_order_violations(<out> <root> <level>...): one line for every include that breaks the
# include form or the order, one for every block outside the file's namespace, and one for every
# folder no level holds. A level is its folders,
# separated by spaces.
function(vl_folder_order_violations out root)
  set(rank 0)
  set(placed)
  foreach(level ${ARGN})
    string(REPLACE " " ";" folders "${level}")
    foreach(folder ${folders})
      set(rank_${folder} ${rank})
      list(APPEND placed ${folder})
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/app/*.h" "${root}/app/*.cpp")
  list(SORT files)
  set(found)
  if(NOT files)
    list(APPEND found "${root}/app holds no source or header to check")
  endif()
  set(unplaced)
  foreach(file ${files})
    get_filename_component(folder "${file}" DIRECTORY)
    if(NOT DEFINED rank_${folder})
      list(APPEND unplaced ${folder})
      continue()
    endif()
    vl_checked_text(text "${root}/${file}")
    vl_include_refusals(refused "${text}" "${file}" "${folder}")
    vl_namespace_refusals(outside "${text}" "${file}" "${folder}")
    list(APPEND found ${refused} ${outside})
  endforeach()
  list(REMOVE_DUPLICATES unplaced)
  foreach(folder ${unplaced})
    list(APPEND found "${folder} is in no level")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# vl_readme_levels(<out> <file>): the levels a README's folder lines name, as the table spells them.
function(vl_readme_levels out readme)
  file(STRINGS "${readme}" lines REGEX "^- `app/")
  set(levels)
  foreach(line ${lines})
    string(REGEX REPLACE ":.*$" "" head "${line}")
    string(REGEX MATCHALL "`app/[^`]*`" folders "${head}")
    string(REPLACE "`" "" folders "${folders}")
    string(REGEX REPLACE "/;" ";" folders "${folders}")
    string(REGEX REPLACE "/$" "" folders "${folders}")
    string(REPLACE ";" " " level "${folders}")
    list(APPEND levels "${level}")
  endforeach()
  set(${out} "${levels}" PARENT_SCOPE)
endfunction()

# vl_check_folder_order(<root> <readme or ""> <level>...): fails with every broken include.
function(vl_check_folder_order root readme)
  vl_folder_order_violations(found "${root}" ${ARGN})
  if(readme)
    vl_readme_levels(written "${readme}")
    if(NOT written STREQUAL "${ARGN}")
      string(REPLACE ";" "\n  " w "${written}")
      string(REPLACE ";" "\n  " t "${ARGN}")
      list(APPEND found "${readme} names the levels\n  ${w}\nnot the table's\n  ${t}")
    endif()
  endif()
  vl_fail_listing("The files of ${root}/app break the folder rule" ${found})
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE OR NOT CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  return()  # included: the functions only
endif()

if(ROOT)
  # "|" separates the levels and "," the folders of one, for test commands, which cannot carry ";".
  string(REPLACE "|" ";" levels "${LEVELS}")
  string(REPLACE "," " " levels "${levels}")
  vl_check_folder_order("${ROOT}" "${README}" ${levels})
  message(STATUS "include check: the folders of ${ROOT}/app keep their order")
  return()
endif()

if(NOT DIR OR NOT FORBIDDEN)
  message(FATAL_ERROR "usage: cmake -DDIR=<folder> -DFORBIDDEN=<prefix>... -P vl_include_check.cmake")
endif()
# Commas separate prefixes too, for test commands, which cannot carry a ";".
string(REPLACE "," ";" FORBIDDEN "${FORBIDDEN}")
string(REPLACE "," ";" EXCEPT "${EXCEPT}")
if(NOT IS_DIRECTORY "${DIR}")
  message(FATAL_ERROR "${DIR} is not a folder")
endif()
if(GLOB)
  file(GLOB files "${DIR}/${GLOB}")
else()
  file(GLOB_RECURSE files "${DIR}/*.h" "${DIR}/*.cpp")
endif()
foreach(name ${EXCEPT})
  list(FILTER files EXCLUDE REGEX "/${name}$")
endforeach()
set(found)
foreach(file ${files})
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    foreach(prefix ${FORBIDDEN})
      string(FIND "${line}" "\"${prefix}" quoted)
      string(FIND "${line}" "<${prefix}" angled)
      if(NOT quoted EQUAL -1 OR NOT angled EQUAL -1)
        file(RELATIVE_PATH name "${DIR}" "${file}")
        string(STRIP "${line}" line)
        list(APPEND found "${name}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
vl_fail_listing("${DIR} includes what it must not (${FORBIDDEN})" ${found})
list(LENGTH files n)
message(STATUS "include check: ${n} files of ${DIR}, none includes ${FORBIDDEN}")
