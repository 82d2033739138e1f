// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuitAfterTransferNote.h"

#include "LocalizedText.h"

#include "OneItemList.h"

#include <cstring>

namespace {

// One static text, under the dialog's own items, as wide as the bar.
constexpr SInt16 kNoteRect[4] = {-4, 16, 24, 364};  // top, left, bottom, right

Boolean ShowsNote(DialogRef dialog) {
  const DialogItemIndex count = CountDITL(dialog);
  if (count < 1) return false;
  DialogItemType kind = 0;
  Handle text = nullptr;
  Rect box;
  GetDialogItem(dialog, count, &kind, &text, &box);
  if ((kind & ~itemDisable) != kStaticTextDialogItem || text == nullptr) return false;
  Str255 shown;
  GetDialogItemText(text, shown);
  const char* note = LocalizedText("Progress", kQuitAfterTransferText);
  return shown[0] == std::strlen(note) && std::memcmp(shown + 1, note, shown[0]) == 0;
}

}  // namespace

void ShowQuitAfterTransferNote(DialogRef dialog) {
  if (dialog == nullptr || ShowsNote(dialog)) return;
  AppendOneItem(dialog, kNoteRect, kStaticTextDialogItem | itemDisable,
                LocalizedText("Progress", kQuitAfterTransferText), appendDITLBottom);
}
