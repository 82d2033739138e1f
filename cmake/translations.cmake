# SPDX-License-Identifier: GPL-3.0-or-later
# The program's texts in other languages: the catalogues in translations/
# (Qt's .ts format, English source texts), compiled with lrelease and built
# into the platform library, which LocalizedText reads them from.
#
#   plotfeed_add_catalogues(target)      compiles translations/plotfeed_<lang>.ts
#                                        and adds their bytes to target
#   plotfeed_write_resource_texts(text)  the resource text's strings as C++ that
#                                        lupdate reads (the resources are
#                                        translated where they are loaded)
#   plotfeed_translations (target)       brings the catalogues up to date with
#                                        the sources: new texts come in
#                                        unfinished, texts gone are dropped
#
# lrelease and lupdate come with Debian's qt6-l10n-tools.
find_program(PLOTFEED_LRELEASE NAMES lrelease lrelease-qt6
             HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}
                   /usr/lib/qt6/bin REQUIRED)
find_program(PLOTFEED_LUPDATE NAMES lupdate lupdate-qt6
             HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}
                   /usr/lib/qt6/bin REQUIRED)

set(PLOTFEED_TRANSLATIONS_DIR ${CMAKE_CURRENT_LIST_DIR}/../translations)
cmake_path(NORMAL_PATH PLOTFEED_TRANSLATIONS_DIR)
file(GLOB PLOTFEED_CATALOGUES CONFIGURE_DEPENDS ${PLOTFEED_TRANSLATIONS_DIR}/plotfeed_*.ts)
set(PLOTFEED_RESOURCE_TEXTS_FILE ${CMAKE_BINARY_DIR}/translations/resource_texts.cpp)
# How lupdate finds the texts: LocalizedText(context, source) read as
# QCoreApplication::translate and LocalizableText as QT_TRANSLATE_NOOP, over
# the program's sources and the resource text's and the line settings'
# strings.
set(PLOTFEED_LUPDATE_ARGS -silent -locations none -tr-function-alias
                          translate+=LocalizedText,QT_TRANSLATE_NOOP+=LocalizableText -extensions cpp,h
                          ${PROJECT_SOURCE_DIR}/src ${PLOTFEED_RESOURCE_TEXTS_FILE})

function(plotfeed_add_catalogues target)
  set(qm_files "")
  set(languages "")
  foreach(ts ${PLOTFEED_CATALOGUES})
    get_filename_component(name ${ts} NAME_WE)
    string(REGEX REPLACE "^plotfeed_" "" language ${name})
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/translations/${name}.qm)
    # Unfinished entries are left out: such a text stays English.
    add_custom_command(OUTPUT ${qm} COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/translations
                       COMMAND ${PLOTFEED_LRELEASE} -silent -nounfinished ${ts} -qm ${qm}
                       DEPENDS ${ts} VERBATIM)
    list(APPEND qm_files ${qm})
    list(APPEND languages ${language})
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/translations/catalogues.cpp)
  string(REPLACE ";" "," languages_arg "${languages}")
  string(REPLACE ";" "," files_arg "${qm_files}")
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${source} -DLANGUAGES=${languages_arg} -DFILES=${files_arg} -P
            ${PROJECT_SOURCE_DIR}/cmake/embed_catalogues.cmake
    DEPENDS ${qm_files} ${PROJECT_SOURCE_DIR}/cmake/embed_catalogues.cmake VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()

function(plotfeed_write_resource_texts text)
  set(lines "// Generated from resources/*.rsrc by cmake/translations.cmake, for lupdate only.\n")
  string(REGEX MATCHALL "\"([^\"\\\\]|\\\\.)*\"" strings "${text}")
  list(REMOVE_DUPLICATES strings)
  foreach(string ${strings})
    # Texts without a letter (the rates, "^0") and the version line and the
    # address read the same in every language: they need no entry.
    if(NOT string MATCHES "[A-Za-z]" OR string MATCHES "${PROJECT_VERSION}|${PROJECT_HOMEPAGE_URL}")
      continue()
    endif()
    string(APPEND lines "QT_TRANSLATE_NOOP(\"Resources\", ${string});\n")
  endforeach()
  # The line settings' words, as the status line and the messages show them
  # (context "LineWords").
  foreach(words ${PLOTFEED_LINE_SETTING_WORDS})
    string(APPEND lines "QT_TRANSLATE_NOOP(\"LineWords\", \"${words}\");\n")
  endforeach()
  file(CONFIGURE OUTPUT ${PLOTFEED_RESOURCE_TEXTS_FILE} CONTENT "${lines}" @ONLY)
endfunction()

add_custom_target(
  plotfeed_translations
  COMMAND ${PLOTFEED_LUPDATE} ${PLOTFEED_LUPDATE_ARGS} -no-obsolete -ts ${PLOTFEED_CATALOGUES}
  COMMENT "Bringing translations/*.ts up to date with the sources"
  VERBATIM)
