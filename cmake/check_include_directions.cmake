cmake_minimum_required(VERSION 3.25)
# Fails when a source file under src/ includes a header of a layer it may not
# use. Run as: cmake -DSOURCE_DIR=<src> -P check_include_directions.cmake
#
# A file's layer is its folder under src/ (platform/posix and
# platform/windows are the system layers); a header's layer is read from the
# path of its `#include "..."` line.

# Each layer and the layers it may include, itself always allowed.
set(allowed_wave "")
set(allowed_decode "wave")
set(allowed_analysis "wave")
set(allowed_archive "decode;wave;platform")
set(allowed_preview "wave;platform")
set(allowed_run "preview;archive;analysis;decode;wave;platform")
set(allowed_platform "")
set(allowed_posix "platform")
set(allowed_windows "platform")
set(allowed_app "run;platform;posix;windows")

# Headers a layer may not include although their layer is allowed: the
# archive layer works on files and never on the console or the whole
# platform: the run announces each output.
set(forbidden_headers
  "archive:platform/console.hpp"
  "archive:platform/platform.hpp"
)

function(layer_of path out)
  if(path MATCHES "^platform/posix/")
    set(${out} posix PARENT_SCOPE)
  elseif(path MATCHES "^platform/windows/")
    set(${out} windows PARENT_SCOPE)
  elseif(path MATCHES "^([a-z_]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.hpp.in)
set(faults "")
set(checked 0)
foreach(source IN LISTS sources)
  layer_of(${source} from)
  if(from STREQUAL "" OR NOT DEFINED allowed_${from})
    string(APPEND faults "\n  ${source}: in no known layer")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    math(EXPR checked "${checked} + 1")
    layer_of(${header} to)
    if(to STREQUAL "")
      string(APPEND faults "\n  ${source}: includes \"${header}\", which names no layer")
      continue()
    endif()
    if(NOT to STREQUAL from AND NOT to IN_LIST allowed_${from})
      string(APPEND faults "\n  ${source}: ${from} may not include ${header} (${to})")
    endif()
    if("${from}:${header}" IN_LIST forbidden_headers)
      string(APPEND faults "\n  ${source}: ${from} may not include ${header}")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no #include lines found under ${SOURCE_DIR}")
endif()
if(faults)
  message(FATAL_ERROR "includes against the layers' directions:${faults}")
endif()
message(STATUS "${checked} includes follow the layers' directions")
