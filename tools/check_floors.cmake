# The include check of the floors (cmake/Floors.cmake): every #include "..." of the product code
# maps to the floor of the file it names, and fails when that floor is above the including
# file's floor or beside it; SDL's headers are included only on the SDL backend's floor, the
# page's wasm imports and exports are written only on the page backend's floor, and a seam is the
# one file (header and source) of its folder that includes the folder it leads to; a header from
# outside the product code that any floor may include holds no "..." include of its own. Tests,
# benchmarks, fuzz targets and tools are not product code and are not read.
#
#   cmake -DROOT=<source tree> [-DFLOORS=<floors file>] -P tools/check_floors.cmake
#
# Prints one line per fault, "file:line: what", and exits with an error when there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "check_floors: give the tree to check with -DROOT=<folder>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(NOT FLOORS)
  set(FLOORS "${ROOT}/cmake/Floors.cmake")
endif()
if(NOT EXISTS "${FLOORS}")
  message(FATAL_ERROR "check_floors: no floors file at ${FLOORS}")
endif()
include("${FLOORS}")

# What each floor may include: itself and, counted through, what it stands on.
foreach(floor IN LISTS QORB_FLOORS)
  set(reach ${floor})
  set(todo ${QORB_FLOOR_${floor}_ON})
  while(todo)
    list(POP_FRONT todo below)
    if(NOT below IN_LIST QORB_FLOORS)
      message(FATAL_ERROR "check_floors: floor ${floor} stands on ${below}, which is not a floor")
    endif()
    if(NOT below IN_LIST reach)
      list(APPEND reach ${below})
      list(APPEND todo ${QORB_FLOOR_${below}_ON})
    endif()
  endwhile()
  set(reach_${floor} ${reach})
endforeach()

# Folders longest first, so that a file belongs to the innermost folder that holds it.
set(folders "")
foreach(floor IN LISTS QORB_FLOORS)
  foreach(folder IN LISTS QORB_FLOOR_${floor}_FOLDERS)
    string(LENGTH "${folder}" n)
    math(EXPR key "1000 - ${n}")
    list(APPEND folders "${key}|${folder}")
    set(floor_of_${folder} ${floor})
  endforeach()
endforeach()
list(SORT folders)
list(TRANSFORM folders REPLACE "^[0-9]+\\|" "")

# The floor of a path relative to the root (a file or an included header), or empty.
function(floor_of path out)
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${folder}/")
      set(${out} ${floor_of_${folder}} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The seams: "<folder> <folder it leads to> <the file, header and source, that alone may include
# it>" (the file without its extension).
foreach(seam IN LISTS QORB_SEAMS)
  separate_arguments(parts UNIX_COMMAND "${seam}")
  list(LENGTH parts n)
  if(NOT n EQUAL 3)
    message(FATAL_ERROR "check_floors: a seam is \"<folder> <folder> <file>\", not \"${seam}\"")
  endif()
endforeach()

set(faults "")
set(checked 0)
# Adds "file:line: text" for the first place `needle` stands in `content`.
macro(fault file content needle text)
  string(FIND "${${content}}" "${needle}" at)
  set(line 1)
  if(at GREATER 0)
    string(SUBSTRING "${${content}}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks line)
    math(EXPR line "${line} + 1")
  endif()
  list(APPEND faults "${file}:${line}: ${text}")
endmacro()

# A fault for every #include line of `content` whose header matches `pattern`; `why` follows
# the line.
macro(fault_includes file content pattern why)
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*${pattern}" matched "${${content}}")
  foreach(inc IN LISTS matched)
    string(REGEX REPLACE "^\n" "" shown "${inc}")
    string(STRIP "${shown}" shown)
    fault("${file}" ${content} "${shown}" "${shown}: ${why}")
  endforeach()
endmacro()

set(sources "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp")
  list(APPEND sources ${found})
endforeach()
list(REMOVE_DUPLICATES sources)
list(SORT sources)

foreach(file IN LISTS sources)
  floor_of("${file}" floor)
  file(READ "${ROOT}/${file}" content)
  math(EXPR checked "${checked} + 1")
  get_filename_component(dir "${file}" DIRECTORY)

  # #include "..." lines, at the start of a line (not in a comment).
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*\"[^\"\n]*\"" includes "${content}")
  foreach(inc IN LISTS includes)
    string(REGEX REPLACE ".*\"([^\"]*)\"" "\\1" header "${inc}")
    string(REGEX REPLACE "^\n" "" shown "${inc}")
    string(STRIP "${shown}" shown)
    if(header IN_LIST QORB_STANDALONE_HEADERS)
      # Below every floor; read once, to see that it includes only the standard library.
      if(NOT standalone_read_${header})
        set(standalone_read_${header} TRUE)
        if(NOT EXISTS "${ROOT}/${header}")
          fault("${file}" content "${shown}" "${shown}: \"${header}\" is not in the tree")
        else()
          file(READ "${ROOT}/${header}" own)
          fault_includes("${header}" own "\"[^\"\n]*\""
                         "a header any floor may include (QORB_STANDALONE_HEADERS) includes only the standard library")
        endif()
      endif()
      continue()
    endif()
    floor_of("${header}" target)
    if(NOT target)
      fault("${file}" content "${shown}" "${shown}: \"${header}\" is on no floor (name headers from the root, in a folder of cmake/Floors.cmake)")
    elseif(NOT target IN_LIST reach_${floor})
      if(floor IN_LIST reach_${target})
        set(how "goes up from floor ${floor} to floor ${target}")
      else()
        set(how "reaches from floor ${floor} across to floor ${target}, which it does not stand on")
      endif()
      fault("${file}" content "${shown}" "${shown}: ${how}")
    else()
      foreach(seam IN LISTS QORB_SEAMS)
        separate_arguments(s UNIX_COMMAND "${seam}")
        list(GET s 0 from)
        list(GET s 1 to)
        list(GET s 2 through)
        string(REGEX REPLACE "\\.[a-z]+$" "" room "${file}")
        if(dir STREQUAL from AND header MATCHES "^${to}/" AND NOT room STREQUAL through)
          fault("${file}" content "${shown}" "${shown}: ${from}/ reaches ${to}/ only through ${through}")
        endif()
      endforeach()
    endif()
  endforeach()

  # SDL's headers only on the SDL backend's floor.
  if(NOT floor STREQUAL QORB_SDL_FLOOR)
    fault_includes("${file}" content "[<\"](SDL2/)?SDL[A-Za-z0-9_]*\\.h[>\"]"
                   "SDL is included only in ${QORB_FLOOR_${QORB_SDL_FLOOR}_FOLDERS}/")
  endif()

  # The page's wasm imports and exports only on the page backend's floor.
  if(NOT floor STREQUAL QORB_PAGE_FLOOR)
    string(REGEX MATCHALL "(import_module|import_name|export_name)[ \t]*\\(" page "${content}")
    foreach(word IN LISTS page)
      fault("${file}" content "${word}" "${word}: the page's imports and exports are written only in ${QORB_FLOOR_${QORB_PAGE_FLOOR}_FOLDERS}/")
    endforeach()
    fault_includes("${file}" content "<(wasi/[^>]*|emscripten[^>]*)>"
                   "the page's headers are included only in ${QORB_FLOOR_${QORB_PAGE_FLOOR}_FOLDERS}/")
  endif()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "check_floors: no source file under ${ROOT} in a folder of ${FLOORS}")
endif()
list(LENGTH faults n)
if(n GREATER 0)
  foreach(f IN LISTS faults)
    message("${f}")
  endforeach()
  message(FATAL_ERROR "check_floors: ${n} fault(s) against the floors of ${FLOORS} (ARCHITECTURE.md)")
endif()
message(STATUS "check_floors: the ${checked} files of the product code keep to their floors")
