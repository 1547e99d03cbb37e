# Language level, warnings, sanitizers and where the results go.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Static folders end up inside shared libraries, which export only what is marked.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# The build tree is laid out like an installation, so both find their files the same way.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/quilmora)
set(CMAKE_INSTALL_RPATH "$ORIGIN;$ORIGIN/../lib/quilmora")
# So the build tree's programs search the same folders. A build path padded for the install one
# ends in an empty entry, which means the working folder.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

# Without contraction every machine rounds alike, so outputs can be reproduced.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -ffp-contract=off)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 raises these inside the standard library's own strings, vectors and optionals.
  add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow
                      -Wno-stringop-overread -Wno-array-bounds)
endif()

# Every start relocates the program and its libraries: packed relative relocations are a fraction
# of the size to map and read, and -O1 gives the dynamic symbols shorter hash chains.
# Where lld is found, each function gets a section of its own and the program and its libraries
# are linked with those of a small run laid out first (cmake/start_order.txt): a start then faults
# in a few stretches of code rather than a window of 64 KiB in every part of each library, and the
# exit unmaps fewer pages. lld 15 is the first to mark packed relocations as the C library asks;
# the sanitizer builds keep the system's linker.
find_program(QUILMORA_LLD_PROGRAM ld.lld HINTS /usr/lib/llvm-16/bin)
set(lld_major 0)
if(QUILMORA_LLD_PROGRAM)
  execute_process(COMMAND ${QUILMORA_LLD_PROGRAM} --version OUTPUT_VARIABLE lld_version)
  string(REGEX MATCH "LLD ([0-9]+)" lld_version "${lld_version}")
  set(lld_major ${CMAKE_MATCH_1})
endif()
if(lld_major GREATER_EQUAL 15 AND NOT QUILMORA_SANITIZE AND NOT QUILMORA_SANITIZE_THREADS
   AND NOT QUILMORA_FUZZ)
  cmake_path(GET QUILMORA_LLD_PROGRAM PARENT_PATH lld_folder)
  add_compile_options(-ffunction-sections)
  # The compiler takes the first ld.lld of the folders named by -B.
  add_link_options(-B${lld_folder} -fuse-ld=lld)
  # Written through a mapping, the output's file pages enter the page cache one small page at a
  # time; written at once, they are cached in folios of up to 2 MiB, which a start maps whole.
  add_link_options(LINKER:--no-mmap-output-file)
  set(QUILMORA_START_ORDER ${PROJECT_SOURCE_DIR}/cmake/start_order.txt)
endif()
add_link_options(LINKER:-O1 LINKER:-z,pack-relative-relocs)

if(QUILMORA_SANITIZE)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUILMORA_SANITIZE_THREADS)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(QUILMORA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
