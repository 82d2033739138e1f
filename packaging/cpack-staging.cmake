# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack once it has installed the files into its staging folder, before
# it packs them: what only the package gets.
set(staging "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# lintian's overrides are read from the package alone, so they are not
# installed by `cmake --install`.
# (Copied, not file(INSTALL)ed: that would put DESTDIR, which cpack still
# has set, in front of the staging folder.)
set(overrides "${staging}/share/lintian/overrides")
foreach(folder "${staging}/share" "${staging}/share/lintian" "${overrides}")
  if(NOT IS_DIRECTORY "${folder}")
    file(MAKE_DIRECTORY "${folder}")
    file(CHMOD "${folder}" PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endif()
endforeach()
file(COPY_FILE "${CPACK_PLOTFEED_LINTIAN_OVERRIDES}" "${overrides}/plotfeed")
file(CHMOD "${overrides}/plotfeed" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The compiler's and the linker's notes (.comment, .note) mean nothing to a
# user of the program: removed, as Debian's own packages do (dh_strip).
file(GLOB_RECURSE candidates LIST_DIRECTORIES false "${staging}/bin/*" "${staging}/lib/*")
foreach(file ${candidates})
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_PLOTFEED_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "strip failed on ${file}")
    endif()
  endif()
endforeach()
