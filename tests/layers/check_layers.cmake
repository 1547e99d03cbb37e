# The linker catches a call into a folder that a target does not use; this catches an include.
# Each row is a folder and what it may include, as in docs/architecture.md. The first match counts.
cmake_minimum_required(VERSION 3.25)

set(rows
  "common:"
  "os: common"
  "nurbs: common"
  "poly: common nurbs"
  "kernel: common nurbs"
  "model-v5: common os nurbs poly"
  "translation: common os nurbs"
  "reader-v5: common os nurbs poly model-v5 translation"
  "writer-v5/translator: common os nurbs poly model-v5 translation writer-v5"
  "writer-v5: common os nurbs poly model-v5"
  "writer-v4/translator: common os nurbs poly translation writer-v4"
  "writer-v4: common os nurbs poly"
  "host: common os translation model-v5"
  "addin-v4: common os host"
  "addin-v5: common os translation host model-v5 writer-v5"
  "ui: common os host"
  # cli links no ui: it includes only ui/window_host.h and loads HostWindow, so Qt stays out.
  "cli: common os translation host model-v5 ui")

file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*.h ${SOURCE}/*.cpp)
foreach(file IN LISTS files)
  set(allowed "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE ":? |:$" ";" folders "${row}")
    list(GET folders 0 folder)
    if(file MATCHES "^${folder}/")
      set(allowed ${folders})
      break()
    endif()
  endforeach()

  file(STRINGS ${SOURCE}/${file} includes REGEX "^#include \"[^/]+/")
  foreach(include IN LISTS includes)
    string(REGEX MATCH "\"([^/]+)/" unused "${include}")
    if(NOT CMAKE_MATCH_1 IN_LIST allowed AND NOT CMAKE_MATCH_1 STREQUAL "quilmora")
      message(SEND_ERROR "src/${file} may not use ${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
