# The installable SDK: `cmake --install` puts the public headers, the shared
# libraries, the tools and the docs under the prefix, with a CMake package
# (find_package(Quarto CONFIG): Quarto::Tolvex, Quarto::Ravel, Quarto::wirelink,
# Quarto::qzenc) and pkg-config files (tolvex, ravel). `cpack -G DEB` makes
# Debian packages of the same files. See docs/sdk.md.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The headers go to a folder of their own, so that generic names such as
# wirelink.h cannot collide with another package's.
set(QUARTO_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quarto)
set(QUARTO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quarto)

# The libraries that make up the SDK, in link order; Ravel only where it is built.
set(quarto_sdk_libraries "")
foreach(library Tolvex Ravel wirelink qzenc)
  if(TARGET ${library})
    list(APPEND quarto_sdk_libraries ${library})
  endif()
endforeach()

foreach(library IN LISTS quarto_sdk_libraries)
  # Installed libraries find their siblings (Tolvex needs wirelink and qzenc)
  # in their own folder.
  if(NOT WIN32)
    set_target_properties(${library} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${library})
endforeach()

install(TARGETS ${quarto_sdk_libraries}
  EXPORT QuartoTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${QUARTO_INSTALL_INCLUDEDIR})

file(GLOB quarto_public_headers ${QUARTO_PUBLIC_INCLUDE_DIR}/*.h)
install(FILES ${quarto_public_headers}
  DESTINATION ${QUARTO_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT QuartoTargets
  NAMESPACE Quarto::
  DESTINATION ${QUARTO_INSTALL_CMAKEDIR}
  COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuartoConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QuartoConfig.cmake
  INSTALL_DESTINATION ${QUARTO_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QuartoConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/QuartoConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/QuartoConfigVersion.cmake
  DESTINATION ${QUARTO_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config: one file per library a driver links (tolvex, ravel), relocatable
# (the prefix is found from the file's own place).
foreach(library Tolvex Ravel)
  if(NOT TARGET ${library})
    continue()
  endif()
  string(TOLOWER ${library} QUARTO_PC_NAME)
  set(QUARTO_PC_LIBRARY ${library})
  if(library STREQUAL "Tolvex")
    set(QUARTO_PC_DESCRIPTION "Scanning from networked multifunction devices")
  else()
    set(QUARTO_PC_DESCRIPTION "UPnP discovery of networked multifunction devices")
  endif()
  file(RELATIVE_PATH QUARTO_PC_PREFIX_FROM_PCDIR
    /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" QUARTO_PC_PREFIX_FROM_PCDIR "${QUARTO_PC_PREFIX_FROM_PCDIR}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/quarto.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/${QUARTO_PC_NAME}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QUARTO_PC_NAME}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()

# The tools find the libraries in ../lib.
foreach(tool tolvex_cli mfpsim)
  if(TARGET ${tool})
    if(NOT WIN32)
      set_target_properties(${tool} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    endif()
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()

# The tool's modules (tools/tolvex/tool_module.h) where the tool looks for
# them, finding our libraries one folder up.
foreach(module tolvex_discover tolvex_images)
  if(TARGET ${module})
    set_target_properties(${module} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
    install(TARGETS ${module} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quarto COMPONENT tools)
  endif()
endforeach()

# The SANE backend where the SANE front-end library looks for backends.
if(TARGET sane_quarto)
  set_target_properties(sane_quarto PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS sane_quarto LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/sane
          NAMELINK_SKIP COMPONENT tools)
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)

# Debian packages: the runtime libraries, the development files and the tools.
set(CPACK_PACKAGE_NAME quarto)
set(CPACK_PACKAGE_VENDOR "Quarto SDK developers")
set(CPACK_PACKAGE_CONTACT "Quarto SDK developers <quarto-sdk@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Scanner driver SDK for networked multifunction devices")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
# Dependencies on system libraries come from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libquarto)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquarto-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quarto-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libquarto (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "libquarto (= ${PROJECT_VERSION})")
# The tools link our own libraries, which the runtime package brings.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/Utility/Twain/Tolvex
  ${CMAKE_BINARY_DIR}/Utility/UPnP/Ravel ${CMAKE_BINARY_DIR}/wirelink ${CMAKE_BINARY_DIR}/qzenc)
include(CPack)
