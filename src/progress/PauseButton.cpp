// SPDX-License-Identifier: GPL-3.0-or-later
#include "PauseButton.h"

#include "Controls.h"
#include "MacMemory.h"

#include <cstring>

namespace {

// Beside Cancel (158, 330, 178, 404 in the dialog resource), as tall, on
// its left.
constexpr SInt16 kButtonRect[4] = {158, 246, 178, 320};  // top, left, bottom, right

void Put16(char*& at, SInt16 value) {
  *at++ = char((UInt16(value) >> 8) & 0xFF);
  *at++ = char(UInt16(value) & 0xFF);
}

}  // namespace

DialogItemIndex AddPauseButton(DialogRef dialog) {
  if (dialog == nullptr) return 0;
  const Size titleLength = sizeof kPauseButtonTitle - 1;
  const Size size = 2 + 4 + 8 + 2 + titleLength + (titleLength & 1);
  Handle list = NewHandle(size);
  if (list == nullptr) return 0;
  std::memset(*list, 0, size_t(size));
  char* at = *list;
  Put16(at, 0);  // one item
  at += 4;
  for (SInt16 edge : kButtonRect) Put16(at, edge);
  *at++ = char(kButtonDialogItem);
  *at++ = char(titleLength);
  std::memcpy(at, kPauseButtonTitle, size_t(titleLength));
  const DialogItemIndex before = CountDITL(dialog);
  AppendDITL(dialog, list, overlayDITL);
  DisposeHandle(list);
  return CountDITL(dialog) > before ? CountDITL(dialog) : DialogItemIndex(0);
}

void ShowPauseTitle(DialogRef dialog, DialogItemIndex item, bool paused) {
  if (dialog == nullptr || item == 0) return;
  ControlRef button = nullptr;
  GetDialogItemAsControl(dialog, item, &button);
  const char* title = paused ? kResumeButtonTitle : kPauseButtonTitle;
  Str255 text;
  text[0] = static_cast<unsigned char>(std::strlen(title));
  std::memcpy(text + 1, title, text[0]);
  SetControlTitle(button, text);
}

Boolean IsPauseKey(const EventRecord& event) {
  if (event.what != keyDown) return false;
  if ((event.modifiers & (cmdKey | controlKey | optionKey)) != 0) return false;
  const char character = static_cast<char>(event.message & charCodeMask);
  return character == 'p' || character == 'P';
}
