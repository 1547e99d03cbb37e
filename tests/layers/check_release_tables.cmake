# Release knowledge lives in tables (release.h, material_release.h, cgr_traits.h, naming_traits.h,
# spec_release.h): in the folders below, code asks a table's predicate and never compares a release
# or level itself.
cmake_minimum_required(VERSION 3.25)

set(folders model-v5/cgr model-v5/features model-v5/naming model-v5/spec writer-v5/document
    writer-v5/material writer-v5/part)
set(compare "(==|!=|<=|>=|<|>)[ ]*[0-9]")
set(subject "release_?(\\.number|\\.streamLevel)?|streamLevel|version|GetRelease\\(\\)|Index\\(\\)")
set(pattern "(${subject})[ ]*${compare}")

foreach(folder IN LISTS folders)
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    if(file MATCHES "(release|traits)\\.h$")
      continue()
    endif()
    file(STRINGS ${SOURCE}/${file} lines REGEX "${pattern}")
    foreach(line IN LISTS lines)
      # Loops over the rows of a table are not comparisons of a release.
      if(NOT line MATCHES "for \\(")
        message(SEND_ERROR "src/${file} compares a release outside a table:${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
