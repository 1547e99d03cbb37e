cmake_minimum_required(VERSION 3.25)
# Fails if a library in lib/quilmora is not among what the target `quilmora` builds: a user who
# builds only the command would then meet a missing library on the V4 road or at install.
file(GLOB libraries RELATIVE ${BUILD} ${BUILD}/lib/quilmora/lib*.so)
if(NOT libraries)
  message(FATAL_ERROR "no libraries in ${BUILD}/lib/quilmora")
endif()
execute_process(COMMAND ${NINJA} -C ${BUILD} -t inputs quilmora OUTPUT_VARIABLE inputs
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ninja -t inputs failed: ${failed}")
endif()
string(REPLACE "\n" ";" inputs "${inputs}")
foreach(library IN LISTS libraries)
  if(NOT library IN_LIST inputs)
    message(SEND_ERROR "building `quilmora` does not build ${library}")
  endif()
endforeach()
