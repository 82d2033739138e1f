# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `make package` runs `cpack -G DEB` in the build folder.
set(PLOTFEED_PACKAGE_MAINTAINER "Plotfeed developers <plotfeed@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME plotfeed)
set(CPACK_PACKAGE_VENDOR "Plotfeed")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send a prepared job file unchanged to a cutting plotter")
set(CPACK_PACKAGE_DESCRIPTION
    "Plotfeed sends a job file prepared by design or sign software to a cutting\n"
    "plotter over an RS-232 serial port or USB, byte for byte and unchanged.\n"
    "It lists the serial ports and the attached supported USB cutters (Roland\n"
    "0B75:0302, Summa Cut 099F:0100) in its menus, sets the serial line, and\n"
    "sends one file behind a cancellable progress dialog. It does not make cut\n"
    "paths. The package gives the user at the seat access to the two USB\n"
    "cutters through udev rules.\n"
    "\n"
    "plotfeed-send sends a job from the command line and scripts, and the CUPS\n"
    "backend plotfeed lets a print queue share the cutter with other programs\n"
    "and machines. plotfeed-printer makes the cutters IPP Everywhere printers\n"
    "that any computer prints HP-GL or GP-GL to without a driver.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# One source gives the same package, whenever and wherever it is built: the
# archive is dated with the source's time (cpack-source-date.cmake), and the
# folders that installing makes do not take their mode from the umask.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cpack-source-date.cmake)
set(CPACK_PLOTFEED_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# What only the package holds, added in CPack's staging folder.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cpack-staging.cmake)
set(CPACK_PLOTFEED_LINTIAN_OVERRIDES ${CMAKE_CURRENT_SOURCE_DIR}/plotfeed.lintian-overrides)
set(CPACK_PLOTFEED_STRIP ${CMAKE_STRIP})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cpack-ar-modes.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PLOTFEED_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links are found by dpkg-shlibdeps; Qt's platform
# plugins (X11 in qt6-qpa-plugins, Wayland in qt6-wayland: GNOME and KDE start
# Wayland sessions) and its SVG plugins (which draw the window's icon) are
# loaded at run time, so no linked library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, libqt6svg6")
# Qt's own texts in the session's language; without it they stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-translations-l10n")
# The backend needs nothing of CUPS to be installed; a print queue needs cupsd.
# plotfeed-printer advertises its printers through avahi when it runs.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-daemon, avahi-daemon")

set(maintainer_scripts ${CMAKE_CURRENT_BINARY_DIR}/debian)
foreach(script postinst postrm)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/udev-reload.sh ${maintainer_scripts}/${script} COPYONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${maintainer_scripts}/postinst;${maintainer_scripts}/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
