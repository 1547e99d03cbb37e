# Release knowledge lives in tables (release.h, annotation_release.h, material_release.h,
# cgr_release.h, cgr_traits.h, naming_traits.h, spec_release.h, probe_release.h,
# geometry_release.h, style_release.h): in every folder that reads or writes a V5 or V4 document,
# code asks a table's predicate and never compares a release, level or version itself, neither
# with a number nor with a threshold of its own. Whether an index lies within a table is asked of
# the table too (IsReleaseIndex); loops over its rows are no release knowledge.
cmake_minimum_required(VERSION 3.25)

set(folders model-v5 reader-v5 writer-v5 writer-v4 addin-v5 addin-v4 cli translation)
set(compare "(==|!=|<=|>=|<|>)")
# What holds a release, a level or a version; a member or a call may hold it too.
set(subject "(release_?(\\.number|\\.streamLevel|\\.index)?|releaseIndex|streamLevel|documentLevel"
            "|version|GetRelease\\(\\)|GetLevel\\(\\)|GetSubLevel\\(\\)|Index\\(\\))")
string(JOIN "" subject ${subject})
# A threshold of one's own, such as kFirstReleaseWithTexts, kLastOldLevel or kLevel23; sentinels
# that name no release (kLaterRelease) and counts of rows are not thresholds.
set(threshold "(k(First|Last)[A-Za-z]*(Release|Level|Version)(With[A-Za-z]+)?"
              "|k[A-Za-z]*(Release|Level|Version)(With[A-Za-z]+|[0-9]+))([^A-Za-z0-9_]|$)")
string(JOIN "" threshold ${threshold})
set(macro "[A-Z_]+_(RELEASE|LEVEL|VERSION)([^A-Za-z0-9_]|$)")  # Such as ZQM_HIGHEST_RELEASE.
# CMake's expressions take few groups, so each form is one expression.
# A form's release index is `.r`.
set(patterns "(^|[^A-Za-z0-9_>])${subject}[ ]*${compare}[ ]*-?[0-9]" "\\.r[ ]*${compare}[ ]*[0-9]"
             "${compare}[ ]*${threshold}" "${threshold}[ ]*${compare}" "${compare}[ ]*${macro}"
             "${macro}[ ]*${compare}")

# Not release knowledge: the transmit versions that the kernel's interface takes.
set(allowed "version >= 110 && version <= 210")

foreach(folder IN LISTS folders)
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    if(file MATCHES "(release|traits)\\.h$")
      continue()
    endif()
    set(earlier)
    foreach(pattern IN LISTS patterns)
      file(STRINGS ${SOURCE}/${file} lines REGEX "${pattern}")
      foreach(line IN LISTS lines)
        # A line that an earlier form found is reported once.
        set(reported OFF)
        foreach(before IN LISTS earlier)
          if(line MATCHES "${before}")
            set(reported ON)
          endif()
        endforeach()
        string(FIND "${line}" "${allowed}" known)
        # Loops over the rows of a table are not comparisons of a release, nor are assertions that
        # two tables agree.
        if(NOT reported AND known EQUAL -1 AND NOT line MATCHES "for \\(|static_assert")
          message(SEND_ERROR "src/${file} compares a release outside a table:${line}")
        endif()
      endforeach()
      list(APPEND earlier "${pattern}")
    endforeach()
  endforeach()
endforeach()
