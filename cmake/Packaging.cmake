# Two Debian packages built by CPack (scripts/package.sh):
#   tarnwick      the console program TarnwickCL and the simulator TarnwickSim (component
#                 console), so that a machine without a desktop installs no Qt;
#   tarnwick-gui  the dialog program Tarnwick with its menu entry and icons (component gui).
# Their dependencies come from the binaries (dpkg-shlibdeps). The dialog package does not need
# the console one: they share no files, only the user's MultiPair.ini.
#
# The Debian-only files of each package (copyright, changelog.Debian.gz, lintian overrides) are
# installed only when a component is installed on its own, as CPack does: a plain
# `cmake --install` leaves them out.
set(TARNWICK_MAINTAINER "Tarnwick developers <tarnwick@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(TARNWICK_DEB_RELEASE 1 CACHE STRING "Debian revision of the packages")
set(TARNWICK_DEB_VERSION ${PROJECT_VERSION}-${TARNWICK_DEB_RELEASE})

set(deb_source ${PROJECT_SOURCE_DIR}/packaging/deb)
set(deb_build ${PROJECT_BINARY_DIR}/packaging)

# The changelog, dated and versioned like the packages, compressed the way Debian wants it.
configure_file(${deb_source}/changelog.in ${deb_build}/changelog @ONLY)
add_custom_command(OUTPUT ${deb_build}/changelog.Debian.gz
                   COMMAND gzip -9 -n -c ${deb_build}/changelog > ${deb_build}/changelog.Debian.gz
                   DEPENDS ${deb_build}/changelog)
add_custom_target(debian_changelog ALL DEPENDS ${deb_build}/changelog.Debian.gz)

set(packaged_components console)
if(TARGET Tarnwick)
  list(APPEND packaged_components gui)
endif()
foreach(component ${packaged_components})
  if(component STREQUAL "console")
    set(package ${TARNWICK_CONSOLE_PACKAGE})
    set(docdir ${TARNWICK_CONSOLE_DOCDIR})
  else()
    set(package ${TARNWICK_GUI_PACKAGE})
    set(docdir ${TARNWICK_GUI_DOCDIR})
  endif()
  install(FILES ${deb_source}/copyright ${deb_build}/changelog.Debian.gz DESTINATION ${docdir}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${deb_source}/${package}.lintian-overrides RENAME ${package}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TARNWICK_CONSOLE_PACKAGE})
set(CPACK_PACKAGE_VENDOR "the Tarnwick developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TARNWICK_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${packaged_components})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TARNWICK_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARNWICK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SOURCE ${TARNWICK_CONSOLE_PACKAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_CONSOLE_PACKAGE_NAME ${TARNWICK_CONSOLE_PACKAGE})
set(CPACK_DEBIAN_CONSOLE_DESCRIPTION
    "configure Bluetooth-to-RS232 serial adapters from the command line
TarnwickCL reads and programs every setting of a Bluetooth-to-RS232 wireless
serial adapter on a serial port of this computer, resets it, pairs two
adapters, multipairs one master with any number of slaves (recorded in
MultiPair.ini), and connects or disconnects a multipaired master. A port is
named COMn or by its device path, such as /dev/ttyUSB0.

TarnwickSim simulates such adapters on a pseudo-terminal, so that every command
can be tried without hardware.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME ${TARNWICK_GUI_PACKAGE})
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS ${TARNWICK_CONSOLE_PACKAGE})
set(CPACK_DEBIAN_GUI_DESCRIPTION
    "configure Bluetooth-to-RS232 serial adapters in a dialog window
Tarnwick offers on buttons in one window what the console program TarnwickCL
does: read and program the settings of a Bluetooth-to-RS232 wireless serial
adapter, reset it, pair and multipair adapters, and connect or disconnect a
multipaired master. Slaves multipaired with either program can be connected
with the other.")

include(CPack)
