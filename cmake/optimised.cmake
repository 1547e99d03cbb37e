# cmake -DCOMMANDS=compile_commands.json -P optimised.cmake: fails if any file is compiled without
# optimisation, as a target's own -O0 (or no -O at all) would leave it.
file(STRINGS ${COMMANDS} commands REGEX "\"command\":")
list(LENGTH commands count)
if(count EQUAL 0)
  message(FATAL_ERROR "${COMMANDS} names no compile command")
endif()
foreach(command IN LISTS commands)
  # The last -O wins.
  string(REGEX MATCHALL "[ \t]-O[^ \t]*" levels "${command}")
  list(POP_BACK levels level)
  if(NOT level OR level MATCHES "-O0$")
    string(REGEX MATCH " -c ([^ \t\"]+)" source "${command}")
    message(FATAL_ERROR "not optimised: ${CMAKE_MATCH_1}")
  endif()
endforeach()
message(STATUS "${count} files, each compiled optimised")
