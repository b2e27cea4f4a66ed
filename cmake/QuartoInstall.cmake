# The installable SDK: `cmake --install` puts the public headers, the shared
# libraries, the tools, the SANE backend with its configuration, the manual
# pages, the shell completions and the docs under the prefix, with a CMake
# package (find_package(Quarto CONFIG): Quarto::Tolvex, Quarto::Ravel,
# Quarto::wirelink, Quarto::qzenc) and pkg-config files (tolvex, ravel).
# `cpack -G DEB` makes Debian packages of the same files
# (cmake/QuartoPackages.cmake). See docs/sdk.md.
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

# The ABI version of each library (docs/sdk.md, "ABI versions"): the SONAME
# is lib<name>.so.<SOVERSION>, raised when an export goes away or changes its
# arguments or records; the minor version is raised when exports are added.
# The Windows DLLs keep their plain names.
set(QUARTO_ABI_VERSION_Tolvex 1.0.0)
set(QUARTO_ABI_VERSION_wirelink 1.0.0)
set(QUARTO_ABI_VERSION_qzenc 1.0.0)
set(QUARTO_ABI_VERSION_Ravel 1.0.0)

foreach(library IN LISTS quarto_sdk_libraries)
  if(NOT WIN32)
    string(REGEX MATCH "^[0-9]+" soversion ${QUARTO_ABI_VERSION_${library}})
    set_target_properties(${library} PROPERTIES
      VERSION ${QUARTO_ABI_VERSION_${library}}
      SOVERSION ${soversion}
      # Installed libraries find their siblings (Tolvex needs wirelink and
      # qzenc) in their own folder.
      INSTALL_RPATH "$ORIGIN")
  endif()
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${library})
  # Each runtime library is a package of its own (cmake/QuartoPackages.cmake);
  # the unversioned .so link belongs to the development files.
  string(TOLOWER ${library} component)
  install(TARGETS ${library}
    EXPORT QuartoTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lib${component}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib${component}
      NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    INCLUDES DESTINATION ${QUARTO_INSTALL_INCLUDEDIR})
endforeach()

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

# The tools find the libraries in ../LIBDIR.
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

# The SANE backend where the SANE front-end library looks for backends, and
# its configuration: the dll.d entry that makes the front-end library load it
# and a quarto.conf that names no device yet (docs/sane.md). Both go to the
# prefix's configuration folder as GNUInstallDirs reckons it when the install
# runs: /etc for the prefix /usr (the packages), PREFIX/etc otherwise.
if(TARGET sane_quarto)
  set_target_properties(sane_quarto PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS sane_quarto LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/sane
          NAMELINK_SKIP COMPONENT sane)
  set(quarto_sane_config_dir ${PROJECT_SOURCE_DIR}/sane/config)
  install(CODE "
    set(quarto_sysconf \"${CMAKE_INSTALL_SYSCONFDIR}\")
    if(NOT IS_ABSOLUTE \"\${quarto_sysconf}\")
      if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr/?$\")
        set(quarto_sysconf \"/\${quarto_sysconf}\")
      else()
        set(quarto_sysconf \"\${CMAKE_INSTALL_PREFIX}/\${quarto_sysconf}\")
      endif()
    endif()
    file(INSTALL DESTINATION \"\${quarto_sysconf}/sane.d\" TYPE FILE
      FILES \"${quarto_sane_config_dir}/quarto.conf\")
    file(INSTALL DESTINATION \"\${quarto_sysconf}/sane.d/dll.d\" TYPE FILE
      FILES \"${quarto_sane_config_dir}/quarto\")
    " COMPONENT sane)
endif()

# The manual pages and the tool's shell completions, made from the programs'
# help and docs/ (cmake/QuartoManPages.cmake).
include(QuartoManPages)

# The docs, for an install without packages; each package carries its own
# part of them in its own doc folder instead.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)

# Debian packages of the same files.
include(QuartoPackages)
