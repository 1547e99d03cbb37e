# A folder is a target: it holds every source beneath it, and states only what it uses.

# Adds each folder of `parent` that has a CMakeLists.txt.
function(quilmora_add_folders parent)
  file(GLOB lists CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# The sources beneath `folders` (the current folder if empty), less those beneath `except`.
function(quilmora_sources result folders except)
  if(NOT folders)
    set(folders .)
  endif()
  list(TRANSFORM folders APPEND /*.cpp)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folders})
  list(TRANSFORM sources REPLACE "^\\./" "")
  foreach(folder IN LISTS except)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# quilmora_library(name [FOLDERS sub...] [EXCEPT sub...] [USES target...] [PRIVATE target...])
# A static library. PRIVATE names what none of its headers needs.
function(quilmora_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;EXCEPT;USES;PRIVATE")
  quilmora_sources(sources "${arg_FOLDERS}" "${arg_EXCEPT}")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${arg_USES} PRIVATE ${arg_PRIVATE})
endfunction()

# quilmora_static_runtime(target): links the C++ runtime into `target`, hidden from its exports.
# The shared runtime costs every start that maps it about a millisecond: thousands of symbolic
# relocations of its own data. Each library then has a copy of its own, which is safe where they
# meet through C. The unwinder stays shared, so that an exception that the mesher lets out, thrown
# by the shared runtime, is still caught in the kernel; only std::uncaught_exceptions() counts it
# wrong there, in both copies, and nothing of ours asks it.
function(quilmora_static_runtime target)
  # The sanitizers intercept the shared runtime.
  if(QUILMORA_SANITIZE OR QUILMORA_SANITIZE_THREADS OR QUILMORA_FUZZ)
    return()
  endif()
  target_link_options(${target} PRIVATE -static-libstdc++ LINKER:--exclude-libs,libstdc++.a)
  # The compiler names the handler of a pure virtual call weakly, which pulls nothing from the
  # archive: each abstract class's vtable then held a symbol that the loader looked up at every
  # start and bound to nothing. Taken in, it is hidden, its slots are relative, and a call to a
  # pure virtual function ends with the runtime's message instead of a jump to address zero.
  target_link_options(${target} PRIVATE LINKER:--undefined=__cxa_pure_virtual)
endfunction()

# quilmora_start_order(target): lays out first the functions that a small run executes. Names
# that the target does not hold are skipped, so one list serves the program and every library.
function(quilmora_start_order target)
  if(QUILMORA_START_ORDER)
    target_link_options(${target} PRIVATE LINKER:--symbol-ordering-file=${QUILMORA_START_ORDER}
                        LINKER:--no-warn-symbol-ordering)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QUILMORA_START_ORDER})
  endif()
endfunction()

# quilmora_huge_text(target): lays the code out on boundaries of 2 MiB, the code of a small run
# (quilmora_start_order) from the first of them. Where the file's cached pages are held in a huge
# folio, as the linker writes them, each of those 2 MiB is mapped by one fault instead of one fault
# for every 64 KiB that the run touches, and unmapped by one entry at the exit. The load address
# is then chosen among fewer places: it is still random, at 2 MiB apart.
function(quilmora_huge_text target)
  if(QUILMORA_START_ORDER)
    target_link_options(${target} PRIVATE LINKER:-z,max-page-size=0x200000
                        LINKER:-z,separate-code)
  endif()
endfunction()

# quilmora_shared_library(Name [SHARED_RUNTIME] [SYMBOLS map] [FOLDERS sub...] USES target...)
# lib/quilmora/libName.so, which exports only the C functions marked QUILMORA_EXPORT.
# SHARED_RUNTIME: it hands C++ objects to a system library, which needs the shared C++ runtime.
# SYMBOLS: a version script that names all that it exports, for a library that a program may link
# beside the others: what it holds of another's code stays hidden, so that no name is in two.
function(quilmora_shared_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SHARED_RUNTIME" "SYMBOLS" "FOLDERS;EXCEPT;USES")
  quilmora_sources(sources "${arg_FOLDERS}" "${arg_EXCEPT}")
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/include
                                     PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${arg_USES})
  # Beside one another: each start looks for every needed library in each folder named.
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  # A library's calls to its own exported functions bind inside it when it is linked, rather than
  # being looked up through every loaded library at each start; no caller replaces them.
  if(arg_SYMBOLS)
    set(symbols ${PROJECT_SOURCE_DIR}/cmake/symbols/${arg_SYMBOLS})
  else()
    set(symbols ${PROJECT_SOURCE_DIR}/cmake/c_symbols.map)
  endif()
  target_link_options(${name} PRIVATE LINKER:--version-script=${symbols} LINKER:-Bsymbolic)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${symbols})
  # The command loads any of them, so it is built with them all (quilmora_needs_all_libraries).
  set_property(GLOBAL APPEND PROPERTY QUILMORA_SHARED_LIBRARIES ${name})
  if(NOT QUILMORA_FUZZ)  # clang leaves the sanitizers' symbols to the program.
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  if(NOT arg_SHARED_RUNTIME)
    quilmora_static_runtime(${name})
  endif()
  quilmora_start_order(${name})
  install(TARGETS ${name} LIBRARY DESTINATION lib/quilmora)
endfunction()

# quilmora_resources(file...): read-only files that lie beside the libraries.
function(quilmora_resources)
  foreach(file IN LISTS ARGN)
    cmake_path(GET file FILENAME name)
    configure_file(${file} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${name} COPYONLY)
  endforeach()
  install(FILES ${ARGN} DESTINATION lib/quilmora)
endfunction()

# quilmora_test(name [FOLDERS sub...] [EXCEPT sub...] [USES target...] [NEEDS target...])
# The GoogleTest program tests/<name>_test. NEEDS names what it loads or runs but does not link.
function(quilmora_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;EXCEPT;USES;NEEDS")
  quilmora_sources(sources "${arg_FOLDERS}" "${arg_EXCEPT}")
  add_executable(${name}_test ${sources})
  set_target_properties(${name}_test PROPERTIES
                        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_link_libraries(${name}_test PRIVATE ${arg_USES} test_support GTest::gtest_main)
  if(arg_NEEDS)
    add_dependencies(${name}_test ${arg_NEEDS})
  endif()
  add_test(NAME ${name} COMMAND ${name}_test --gtest_brief=1)
endfunction()
