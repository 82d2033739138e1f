# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the package it has made. CPack writes the three members of
# the .deb (an ar archive) with the modes its umask gave their files, so a
# build under umask 002 would differ from one under 022: every member's mode
# is set to 0644, as dpkg-deb writes them. An ar member's header is 60 bytes
# of text, the mode in bytes 40-47 and the size in bytes 48-57; the members
# follow the 8-byte magic, each padded to an even length.
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  set(offset 8)
  set(mode_text "${package}.mode")
  file(WRITE "${mode_text}" "100644  ")
  while(offset LESS size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    string(SUBSTRING "${header}" 58 2 header_end)
    if(NOT member_size MATCHES "^[0-9]+$" OR NOT header_end STREQUAL "`\n")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    math(EXPR mode_offset "${offset} + 40")
    execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_offset} conv=notrunc status=none
                    INPUT_FILE "${mode_text}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${package}: cannot set the mode of the member at byte ${offset}")
    endif()
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE "${mode_text}")
endforeach()
