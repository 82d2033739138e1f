// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuitAfterTransferNote.h"

#include "LocalizedText.h"

#include "MacMemory.h"

#include <cstring>

namespace {

// One static text, under the dialog's own items, as wide as the bar.
constexpr SInt16 kNoteRect[4] = {-4, 16, 24, 364};  // top, left, bottom, right

void Put16(char*& at, SInt16 value) {
  *at++ = char((UInt16(value) >> 8) & 0xFF);
  *at++ = char(UInt16(value) & 0xFF);
}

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
  const char* note = LocalizedText("Progress", kQuitAfterTransferText);
  const Size textLength = Size(std::strlen(note) > 255 ? 255 : std::strlen(note));
  const Size size = 2 + 4 + 8 + 2 + textLength + (textLength & 1);
  Handle list = NewHandle(size);
  if (list == nullptr) return;
  std::memset(*list, 0, size_t(size));
  char* at = *list;
  Put16(at, 0);  // one item
  at += 4;
  for (SInt16 edge : kNoteRect) Put16(at, edge);
  *at++ = char(kStaticTextDialogItem | itemDisable);
  *at++ = char(textLength);
  std::memcpy(at, note, size_t(textLength));
  AppendDITL(dialog, list, appendDITLBottom);
  DisposeHandle(list);
}
