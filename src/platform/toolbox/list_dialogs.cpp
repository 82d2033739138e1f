// SPDX-License-Identifier: GPL-3.0-or-later
// The list window through the screen's RunList.
#include "ListDialogs.h"

#include "toolbox/toolbox.h"

DialogItemIndex RunListDialog(const char* title, const char* message, const char* const rows[], SInt16 rowCount,
                              const char* emptyText, const char* const buttons[], SInt16 buttonCount,
                              SInt16* chosenRow) {
  if (chosenRow != nullptr) *chosenRow = 0;
  if (title == nullptr || buttons == nullptr || buttonCount < 1 || (rowCount > 0 && rows == nullptr)) return 0;
  platform::screen::ListModel list;
  list.title = title;
  list.message = message != nullptr ? message : "";
  list.emptyText = emptyText != nullptr ? emptyText : "";
  for (SInt16 i = 0; i < rowCount; ++i) list.rows.emplace_back(rows[i] != nullptr ? rows[i] : "");
  for (SInt16 i = 0; i < buttonCount; ++i) list.buttons.emplace_back(buttons[i] != nullptr ? buttons[i] : "");
  platform::toolbox::RedrawInvalidItems();
  const platform::screen::ListAnswer answer = platform::toolbox::TheScreen().RunList(list);
  if (answer.button < 1 || answer.button > buttonCount) return DialogItemIndex(buttonCount);
  if (chosenRow != nullptr && answer.row >= 1 && answer.row <= rowCount) *chosenRow = SInt16(answer.row);
  return DialogItemIndex(answer.button);
}
