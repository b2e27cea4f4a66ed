# Debian packages (`cpack -G DEB`), split as Debian splits a library:
#
#   libtolvex1 libwirelink1 libqzenc1 libravel1   one runtime package per
#       shared library, named after its SONAME: the four libraries keep ABI
#       versions of their own, and a package may hold several libraries only
#       if their SONAMEs always change together;
#   libtolvex-common  Tolvex.conf, whose name does not change with the
#       SONAME, so that two libtolvexN can be installed side by side;
#   libquarto-dev     headers, the .so links, the CMake package, pkg-config;
#   quarto-tools      tolvex with its modules, mfpsim, their manual pages and
#       tolvex's shell completions;
#   libsane-quarto    the SANE backend, its dll.d entry, quarto.conf (a
#       conffile) and sane-quarto(5).
#
# Each has its description, copyright (DEP-5), changelog.Debian.gz and docs in
# /usr/share/doc/<package>; those are installed for the packages alone
# (EXCLUDE_FROM_ALL: a plain `cmake --install` keeps the docs in DOCDIR). The
# packages are meant to be made from a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (GNUInstallDirs then gives Debian's multiarch
# LIBDIR); docs/sdk.md.
if(WIN32)
  return()
endif()

set(QUARTO_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
set(quarto_debian_build_dir ${CMAKE_BINARY_DIR}/debian)

# The package version comes from the changelog's latest entry, whose upstream
# part must be the project's version.
file(STRINGS ${QUARTO_DEBIAN_DIR}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^[a-z0-9.+-]+ \\(([^)-]+)-([^)]+)\\)")
  message(FATAL_ERROR "cmake/debian/changelog: the first line names no version: ${changelog_head}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "cmake/debian/changelog: the latest entry is for ${CMAKE_MATCH_1}, "
    "the project is ${PROJECT_VERSION}; add an entry for ${PROJECT_VERSION}")
endif()
set(QUARTO_DEBIAN_REVISION ${CMAKE_MATCH_2})
set(QUARTO_DEBIAN_VERSION ${PROJECT_VERSION}-${QUARTO_DEBIAN_REVISION})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUARTO_DEBIAN_DIR}/changelog)

# changelog.Debian.gz, made once for every package (-n: reproducible).
find_program(QUARTO_GZIP gzip REQUIRED)
set(quarto_changelog_gz ${quarto_debian_build_dir}/changelog.Debian.gz)
add_custom_command(OUTPUT ${quarto_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quarto_debian_build_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUARTO_DEBIAN_DIR}/changelog
          ${quarto_debian_build_dir}/changelog.Debian
  COMMAND ${QUARTO_GZIP} -9nf ${quarto_debian_build_dir}/changelog.Debian
  DEPENDS ${QUARTO_DEBIAN_DIR}/changelog
  VERBATIM)
add_custom_target(quarto_debian_changelog ALL DEPENDS ${quarto_changelog_gz})

set(CPACK_PACKAGE_NAME quarto)
set(CPACK_PACKAGE_VENDOR "Quarto SDK developers")
set(CPACK_PACKAGE_CONTACT "Quarto SDK developers <quarto-sdk@quarto.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUARTO_DEBIAN_REVISION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Dependencies on libraries come from the binaries themselves
# (dpkg-shlibdeps); each runtime package's shlibs file (below) tells them
# which package holds its library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENTS_ALL "")
set(quarto_shlibs_dirs "")

# Package COMPONENT as NAME: its description (summary line, then the long
# text), section, docs, dependencies beside those found in its binaries, the
# files of its control archive, and lintian overrides (cmake/debian/lintian/).
function(quarto_debian_package component name section)
  cmake_parse_arguments(ARG "" "" "DESCRIPTION;DOCS;DEPENDS;CONTROL" ${ARGN})
  string(TOUPPER ${component} var)
  list(JOIN ARG_DESCRIPTION "\n" description)
  set(CPACK_DEBIAN_${var}_PACKAGE_NAME ${name} PARENT_SCOPE)
  set(CPACK_DEBIAN_${var}_PACKAGE_SECTION ${section} PARENT_SCOPE)
  set(CPACK_COMPONENT_${var}_DESCRIPTION "${description}" PARENT_SCOPE)
  if(ARG_DEPENDS)
    list(JOIN ARG_DEPENDS ", " depends)
    set(CPACK_DEBIAN_${var}_PACKAGE_DEPENDS "${depends}" PARENT_SCOPE)
  endif()
  set(CPACK_COMPONENTS_ALL ${CPACK_COMPONENTS_ALL} ${component} PARENT_SCOPE)

  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${name})
  install(FILES ${QUARTO_DEBIAN_DIR}/copyright ${quarto_changelog_gz} ${ARG_DOCS}
    DESTINATION ${doc_dir} COMPONENT ${component} EXCLUDE_FROM_ALL)

  # The lintian overrides, each with its reason (cmake/debian/lintian/):
  # those of every package, and those of a shared library package.
  set(override_files ${QUARTO_DEBIAN_DIR}/lintian/every-package)
  if(section STREQUAL "libs")
    list(APPEND override_files ${QUARTO_DEBIAN_DIR}/lintian/shared-library)
    # ldconfig runs through its trigger, as in packages Debian builds.
    list(APPEND ARG_CONTROL ${quarto_debian_build_dir}/triggers)
  endif()
  set(CPACK_DEBIAN_${var}_PACKAGE_CONTROL_EXTRA ${ARG_CONTROL} PARENT_SCOPE)
  set(overrides "")
  foreach(file IN LISTS override_files)
    file(READ ${file} text)
    string(APPEND overrides "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  endforeach()
  file(WRITE ${quarto_debian_build_dir}/lintian/${name} "${overrides}")
  install(FILES ${quarto_debian_build_dir}/lintian/${name}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()
file(WRITE ${quarto_debian_build_dir}/triggers "activate-noawait ldconfig\n")

# The runtime package's name of LIBRARY (lib<name><SOVERSION>) in OUT_NAME,
# and its shlibs file (QUARTO_DEBIAN_SHLIBS_<LIBRARY>), which goes into the
# package and into a tree of the build folder that dpkg-shlibdeps searches
# (-l) when it makes the other packages' dependencies: it finds the library
# there and, in DEBIAN/shlibs above it, the package that holds it.
function(quarto_debian_shlibs library out_name)
  string(TOLOWER ${library} lower)
  get_target_property(soversion ${library} SOVERSION)
  set(name lib${lower}${soversion})
  set(tree ${quarto_debian_build_dir}/shlibs/${name})
  get_target_property(binary_dir ${library} BINARY_DIR)
  set(soname lib${library}.so.${soversion})
  file(WRITE ${tree}/DEBIAN/shlibs "lib${library} ${soversion} ${name} (>= ${QUARTO_DEBIAN_VERSION})\n")
  file(MAKE_DIRECTORY ${tree}/lib)
  file(CREATE_LINK ${binary_dir}/${soname} ${tree}/lib/${soname} SYMBOLIC)
  set(quarto_shlibs_dirs ${quarto_shlibs_dirs} ${tree}/lib PARENT_SCOPE)
  set(QUARTO_DEBIAN_PACKAGE_${library} ${name} PARENT_SCOPE)
  set(QUARTO_DEBIAN_SHLIBS_${library} ${tree}/DEBIAN/shlibs PARENT_SCOPE)
  set(${out_name} ${name} PARENT_SCOPE)
endfunction()

quarto_debian_shlibs(Tolvex package)
quarto_debian_package(libtolvex ${package} libs
  DESCRIPTION "scanner device library for networked multifunction devices"
  "Tolvex connects a scanner driver to one networked multifunction device by"
  "its IP address, over plain TCP or TLS. It logs the user and account in,"
  "sets the scan parameters and the image area, and pulls the image data"
  "block by block into the caller's buffers or into bitmap and raw files. It"
  "also works with the documents stored in boxes on the device's disk and"
  "reads the device's status, error stack, capabilities and active jobs."
  "."
  "This package holds the shared library libTolvex.so.1."
  DEPENDS "libtolvex-common (= ${QUARTO_DEBIAN_VERSION})"
  CONTROL ${QUARTO_DEBIAN_SHLIBS_Tolvex})
quarto_debian_shlibs(wirelink package)
quarto_debian_package(libwirelink ${package} libs
  DESCRIPTION "device transport library of the Quarto scanner SDK"
  "wirelink carries the Tolvex library's exchanges with a networked"
  "multifunction device: framed messages over plain TCP or TLS, with time-outs,"
  "cancelling from any thread and a record of the link's last failure."
  "."
  "This package holds the shared library libwirelink.so.1."
  CONTROL ${QUARTO_DEBIAN_SHLIBS_wirelink})
quarto_debian_shlibs(qzenc package)
quarto_debian_package(libqzenc ${package} libs
  DESCRIPTION "DES cipher library of the Quarto scanner SDK"
  "qzenc enciphers and deciphers the credentials that the Tolvex library"
  "sends to a networked multifunction device (DES in CBC mode with PKCS#5"
  "padding, on OpenSSL)."
  "."
  "This package holds the shared library libqzenc.so.1."
  CONTROL ${QUARTO_DEBIAN_SHLIBS_qzenc})
if(TARGET Ravel)
  quarto_debian_shlibs(Ravel package)
  quarto_debian_package(libravel ${package} libs
    DESCRIPTION "UPnP discovery of networked multifunction devices"
    "Ravel searches the local network for UPnP devices of a given device type,"
    "once and blocking, or watching them arrive and depart, and announces each"
    "arrival and departure to a listener on the local machine."
    "."
    "This package holds the shared library libRavel.so.1."
    CONTROL ${QUARTO_DEBIAN_SHLIBS_Ravel})
endif()

quarto_debian_package(tolvex_common libtolvex-common misc
  DESCRIPTION "configuration file of the Tolvex scanner device library"
  "Tolvex.conf lists the kinds of networked multifunction device that the"
  "Tolvex library knows; the library reads it to name the connected device's"
  "kind (its target device code)."
  DOCS ${PROJECT_SOURCE_DIR}/docs/configuration.md)
set(CPACK_DEBIAN_TOLVEX_COMMON_PACKAGE_ARCHITECTURE all)

set(runtime_packages "")
foreach(library IN LISTS quarto_sdk_libraries)
  list(APPEND runtime_packages "${QUARTO_DEBIAN_PACKAGE_${library}} (= ${QUARTO_DEBIAN_VERSION})")
endforeach()
file(GLOB sdk_docs ${PROJECT_SOURCE_DIR}/docs/*.md)
quarto_debian_package(development libquarto-dev libdevel
  DESCRIPTION "development files of the Quarto scanner driver SDK"
  "The Quarto SDK lets scanner drivers find networked multifunction devices"
  "(Ravel) and scan from them (Tolvex). This package holds what a driver is"
  "built with: the C headers (in /usr/include/quarto), the links to the shared"
  "libraries, the CMake package (find_package(Quarto)), the pkg-config files"
  "tolvex and ravel, and the SDK's documentation."
  DOCS ${PROJECT_SOURCE_DIR}/README.md ${sdk_docs}
  DEPENDS ${runtime_packages})

quarto_debian_package(tools quarto-tools utils
  DESCRIPTION "scanner command-line tool and device simulator of the Quarto SDK"
  "tolvex works with one networked multifunction device from the command"
  "line: it shows what the device is, reads its error stack, scans pages into"
  "PNG, TIFF, JPEG, PDF, bitmap or raw files, works with the documents stored"
  "in boxes on its disk, watches UPnP devices come and go, and switches the"
  "Tolvex library's diagnostic log. Shell completions for bash, zsh and fish"
  "are included."
  "."
  "mfpsim plays such a device on a loopback address, for trying the tool, the"
  "SANE backend and drivers without a device."
  DOCS ${PROJECT_SOURCE_DIR}/docs/cli.md ${PROJECT_SOURCE_DIR}/docs/simulator.md
       ${PROJECT_SOURCE_DIR}/docs/formats.md ${PROJECT_SOURCE_DIR}/docs/discovery.md)

if(TARGET sane_quarto)
  quarto_debian_package(sane libsane-quarto graphics
    DESCRIPTION "SANE backend for networked Quarto multifunction devices"
    "The backend quarto makes networked multifunction devices of the Quarto"
    "family usable from every SANE front end (scanimage, simple-scan, XSane):"
    "it lists the devices named in /etc/sane.d/quarto.conf and, on request,"
    "those a UPnP search finds, logs in with a password the front end asks"
    "for, and scans in colour, gray or lineart from the flatbed or the feeder."
    DOCS ${PROJECT_SOURCE_DIR}/docs/sane.md
    DEPENDS libsane1
    CONTROL ${quarto_debian_build_dir}/sane/conffiles)
  # The configuration stays the administrator's across upgrades.
  file(WRITE ${quarto_debian_build_dir}/sane/conffiles
    "/etc/sane.d/dll.d/quarto\n/etc/sane.d/quarto.conf\n")
endif()

# The stored logins use the desktop's Secret Service through libsecret,
# loaded only when a login is looked up (no link, so the shared-library
# checker cannot see it): without it they fall back to the user's own file.
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "libsecret-1-0")
set(CPACK_DEBIAN_SANE_PACKAGE_RECOMMENDS "libsecret-1-0")

# Our own libraries, found in the build's shlibs trees above.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${quarto_shlibs_dirs})
include(CPack)
