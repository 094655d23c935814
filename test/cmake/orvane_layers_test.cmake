# The include check on a small tree: component high links low, api links
# high, and orvane/result.h is vocabulary. Each line below is added to a
# file of low; the check must pass it or fail it, naming the file.
#
#   cmake -DVEXA_LAYERS_MODULE=<OrvaneLayers.cmake> -DWORK_DIR=<dir> -P <this>
cmake_minimum_required(VERSION 3.25)

set(passing
  [[#include "low/a.h"]]
  [[#include <low/a.h>]]
  [[#include "a.h"]]
  [[#include "../low/a.h"]]
  [[#include <vector>]]
  [[#include <gmp.h>]]
  [[#include "orvane/result.h"]]
  [[#include <orvane/result.h>]]
  [[// #include "high/b.h"]])
set(failing
  [[#include "high/b.h"]]
  [[#include <high/b.h>]]
  [[#include "../high/b.h"]]
  [[#include "./../high/b.h"]]
  [[#include "../../src/high/b.h"]]
  [[#include "../low/../high/b.h"]]
  [[#include<high/b.h>]]
  [[  #  include  "high/b.h"]]
  [[#	include	<high/b.h>]]
  [[#include "high/not_written_yet.h"]]
  [[#include <orvane/api_only.h>]]
  [[#include "orvane/api_only.h"]]
  [[#include "../../include/orvane/api_only.h"]])

set(src ${WORK_DIR}/src)
file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${src}/high/b.h "#include \"low/a.h\"\n#include <low/a.h>\n")
file(WRITE ${src}/api/c.h "#include \"high/b.h\"\n#include <orvane/api_only.h>\n")
file(WRITE ${WORK_DIR}/include/orvane/result.h "")
file(WRITE ${WORK_DIR}/include/orvane/api_only.h "")
file(WRITE ${WORK_DIR}/layers.cmake "set(VEXA_SOURCE_DIR ${src})
set(VEXA_VOCABULARY_HEADERS orvane/result.h)
set(VEXA_LAYERS vocabulary low high api)
set(VEXA_LAYER_DIRS_low low)
set(VEXA_LAYER_DIRS_high high)
set(VEXA_LAYER_LINKS_high low)
set(VEXA_LAYER_DIRS_api api)
set(VEXA_LAYER_LINKS_api high)
")

set(failures "")
foreach(expect pass fail)
  if(expect STREQUAL "pass")
    set(lines ${passing})
  else()
    set(lines ${failing})
  endif()
  foreach(line IN LISTS lines)
    file(WRITE ${src}/low/a.h "")
    file(WRITE ${src}/low/a.cpp "${line}\n")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -DVEXA_LAYERS_FILE=${WORK_DIR}/layers.cmake
        -P ${VEXA_LAYERS_MODULE}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expect STREQUAL "pass" AND NOT rc EQUAL 0)
      string(APPEND failures "\n  refused: ${line}\n${err}")
    elseif(expect STREQUAL "fail")
      if(rc EQUAL 0)
        string(APPEND failures "\n  accepted: ${line}")
      elseif(NOT err MATCHES "src/low/a.cpp: #include [<\"]"
             OR NOT err MATCHES "which component low does not link")
        string(APPEND failures "\n  refused without naming it: ${line}\n${err}")
      endif()
    endif()
  endforeach()
endforeach()

# Two components over the same one (side and high both link low) do not
# reach each other, and a link reaches all that the linked one reaches.
file(WRITE ${src}/low/a.cpp "")
file(WRITE ${src}/side/s.h "")
file(APPEND ${WORK_DIR}/layers.cmake "set(VEXA_LAYERS vocabulary low high side api)
set(VEXA_LAYER_DIRS_side side)
set(VEXA_LAYER_LINKS_side low)
")
foreach(case "api/c.cpp;low/a.h;pass" "high/b.cpp;side/s.h;fail"
    "side/t.cpp;high/b.h;fail")
  list(GET case 0 file)
  list(GET case 1 header)
  list(GET case 2 expect)
  file(WRITE ${src}/${file} "#include \"${header}\"\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DVEXA_LAYERS_FILE=${WORK_DIR}/layers.cmake
      -P ${VEXA_LAYERS_MODULE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE ${src}/${file})
  get_filename_component(dir ${file} DIRECTORY)
  if(expect STREQUAL "pass" AND NOT rc EQUAL 0)
    string(APPEND failures "\n  refused: ${header} in ${file}\n${err}")
  elseif(expect STREQUAL "fail" AND
         (rc EQUAL 0 OR NOT err MATCHES "src/${file}: #include \"${header}\""
          OR NOT err MATCHES "which component ${dir} does not link"))
    string(APPEND failures "\n  not refused as it should: ${header} in ${file}\n${err}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "include check:${failures}")
endif()
list(LENGTH passing npass)
list(LENGTH failing nfail)
message(STATUS "include check: ${npass} includes passed, ${nfail} refused")
