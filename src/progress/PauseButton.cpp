// SPDX-License-Identifier: GPL-3.0-or-later
#include "PauseButton.h"

#include "LocalizedText.h"

#include "Controls.h"
#include "OneItemList.h"

#include <cstring>

namespace {

// Beside Cancel (158, 330, 178, 404 in the dialog resource), as tall, on
// its left.
constexpr SInt16 kButtonRect[4] = {158, 246, 178, 320};  // top, left, bottom, right

}  // namespace

DialogItemIndex AddPauseButton(DialogRef dialog) {
  if (dialog == nullptr) return 0;
  const DialogItemIndex before = CountDITL(dialog);
  if (!AppendOneItem(dialog, kButtonRect, kButtonDialogItem, LocalizedText("Progress", kPauseButtonTitle), overlayDITL))
    return 0;
  return CountDITL(dialog) > before ? CountDITL(dialog) : DialogItemIndex(0);
}

void ShowPauseTitle(DialogRef dialog, DialogItemIndex item, bool paused) {
  if (dialog == nullptr || item == 0) return;
  ControlRef button = nullptr;
  GetDialogItemAsControl(dialog, item, &button);
  const char* title = LocalizedText("Progress", paused ? kResumeButtonTitle : kPauseButtonTitle);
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
