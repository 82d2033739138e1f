# SPDX-License-Identifier: GPL-3.0-or-later
# Reads src/serial/LineSettingRows.def, the one list of the serial line
# settings, for what the build writes from it: the settings submenus'
# items in the resource text and the rates in the manual page.
#   PLOTFEED_<KIND>_MENU_ITEMS  the submenu's item lines ("  item \"9600\"")
#   PLOTFEED_BAUD_RATE_LIST     "50, 75, ... 115200 or 230400"
#   PLOTFEED_LINE_SETTING_WORDS the status line's words of each row, a list
set(_rows_file ${CMAKE_CURRENT_LIST_DIR}/../src/serial/LineSettingRows.def)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_rows_file})
file(STRINGS ${_rows_file} _rows REGEX "^LINE_SETTING\\(")
set(_rates "")
foreach(row ${_rows})
  if(NOT row MATCHES "^LINE_SETTING\\(([A-Za-z]+), \"([^\"]*)\", ([0-9]+), \"([^\"]*)\", \"([^\"]*)\", ([A-Z_0-9]+)\\)$")
    message(FATAL_ERROR "LineSettingRows.def: a row not in the form LINE_SETTING(kind, \"menu text\", value, \"name\", \"words\", speed): ${row}")
  endif()
  string(TOUPPER "${CMAKE_MATCH_1}" _kind)
  string(APPEND PLOTFEED_${_kind}_MENU_ITEMS "  item \"${CMAKE_MATCH_2}\"\n")
  list(APPEND PLOTFEED_LINE_SETTING_WORDS "${CMAKE_MATCH_5}")
  if(_kind STREQUAL "BAUDRATE")
    list(APPEND _rates ${CMAKE_MATCH_4})
  endif()
endforeach()
list(POP_BACK _rates _last_rate)
list(JOIN _rates ", " PLOTFEED_BAUD_RATE_LIST)
string(APPEND PLOTFEED_BAUD_RATE_LIST " or ${_last_rate}")
