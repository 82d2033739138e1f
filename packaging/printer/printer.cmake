# SPDX-License-Identifier: GPL-3.0-or-later
# plotfeed-printer's manual page, its systemd service and the cutters' types
# for CUPS. Included from packaging/CMakeLists.txt.
configure_file(${CMAKE_CURRENT_LIST_DIR}/plotfeed-printer.8.in ${CMAKE_CURRENT_BINARY_DIR}/plotfeed-printer.8 @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/plotfeed-printer.8.gz
                   COMMAND gzip -9n -c ${CMAKE_CURRENT_BINARY_DIR}/plotfeed-printer.8 >
                           ${CMAKE_CURRENT_BINARY_DIR}/plotfeed-printer.8.gz
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/plotfeed-printer.8 VERBATIM)
add_custom_target(plotfeed_printer_man ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/plotfeed-printer.8.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/plotfeed-printer.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/plotfeed-printer.service DESTINATION lib/systemd/system)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/plotfeed.types DESTINATION ${PLOTFEED_CUPS_MIME_DIR})
