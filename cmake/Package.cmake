# Installs a pkg-config file and a CMake package, so that programs can be built against an
# installed copy of the libraries.
include(CMakePackageConfigHelpers)

set(QUILMORA_PACKAGE_LIBRARIES "Ambrisk Ostrello Fennick Kernel")
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/QuilmoraConfig.cmake.in
               ${PROJECT_BINARY_DIR}/package/QuilmoraConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/QuilmoraConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/QuilmoraConfig.cmake
              ${PROJECT_BINARY_DIR}/package/QuilmoraConfigVersion.cmake
        DESTINATION lib/cmake/Quilmora)

# The prefix is the one given at install time, which the configure step does not know yet.
set(QUILMORA_PC_PREFIX "@QUILMORA_INSTALL_PREFIX@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/quilmora.pc.in
               ${PROJECT_BINARY_DIR}/package/quilmora.pc.in @ONLY)
install(CODE "
  set(QUILMORA_INSTALL_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(${PROJECT_BINARY_DIR}/package/quilmora.pc.in
                 ${PROJECT_BINARY_DIR}/package/quilmora.pc @ONLY)
  file(INSTALL ${PROJECT_BINARY_DIR}/package/quilmora.pc
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/pkgconfig\")")
