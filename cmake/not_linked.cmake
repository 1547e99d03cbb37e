# cmake -DFILES=a;b -DPATTERN=regex -P not_linked.cmake: fails if any of the files links a library
# whose name matches the pattern, as ldd lists them.
foreach(file IN LISTS FILES)
  execute_process(COMMAND ldd ${file} OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ldd could not read ${file}")
  endif()
  if(libraries MATCHES "${PATTERN}")
    message(FATAL_ERROR "${file} links ${CMAKE_MATCH_0}")
  endif()
endforeach()
