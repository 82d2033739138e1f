# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it builds the package. The package is dated with the
# time of its source, not the time of the build: CPack's DEB generator gives
# every archive member the time in SOURCE_DATE_EPOCH, so one source gives the
# same package at any time. Found at packaging time, not at configure time,
# so a commit made since the last configure counts.
#
# A SOURCE_DATE_EPOCH already set wins (as build services set it); then the
# time of the last commit of a git checkout; then the date of the changelog's
# latest entry, for a source without git history (a release tarball).
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  message(STATUS "Package dated $ENV{SOURCE_DATE_EPOCH}, the SOURCE_DATE_EPOCH given")
  return()
endif()

set(source_dir "${CPACK_PLOTFEED_SOURCE_DIR}")
set(epoch "")
set(origin "")

find_program(git_command git)
if(git_command)
  # Only when the source is the top of its own checkout: a tarball unpacked
  # inside some other repository must not take that repository's time.
  execute_process(COMMAND ${git_command} -c safe.directory=${source_dir} -C ${source_dir} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${source_dir}" real_source)
    if(top STREQUAL real_source)
      execute_process(COMMAND ${git_command} -c safe.directory=${source_dir} -C ${source_dir} log -1 --format=%ct
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
      if(failed OR NOT epoch MATCHES "^[0-9]+$")
        set(epoch "")
      else()
        set(origin "the last commit")
      endif()
    endif()
  endif()
endif()

if(epoch STREQUAL "")
  # The changelog's first trailer line: " -- Name <mail>  Fri, 18 Dec 2026 12:00:00 +0000".
  file(STRINGS "${source_dir}/packaging/changelog" trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
  if(trailer MATCHES ">  (.+)$")
    execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%s OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT epoch MATCHES "^[0-9]+$")
      set(epoch "")
    else()
      set(origin "the changelog's latest entry")
    endif()
  endif()
endif()

if(epoch STREQUAL "")
  message(WARNING "No commit and no changelog date found: the package is dated with the build time")
else()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  message(STATUS "Package dated ${epoch}, the time of ${origin}")
endif()
