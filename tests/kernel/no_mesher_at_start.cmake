# Open CASCADE is loaded with the mesher when a body is first meshed: neither the command nor the
# kernel may link it, or every start loads and relocates its libraries.
foreach(file IN LISTS FILES)
  execute_process(COMMAND ldd ${file} OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ldd could not read ${file}")
  endif()
  if(libraries MATCHES "libTK[^ ]*")
    message(FATAL_ERROR "${file} links ${CMAKE_MATCH_0}")
  endif()
endforeach()
