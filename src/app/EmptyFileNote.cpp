// SPDX-License-Identifier: GPL-3.0-or-later
// The note after a job whose file held no byte: the job did what it does with
// an empty file, and the user learns that nothing reached the cutter.
#include "AppleEvents.h"

#include "LocalizedText.h"
#include "Dialogs.h"
#include "Events.h"
#include "SimpleApp.h"

#include <cstdio>
#include <cstring>

void ShowEmptyFileNote(const char* fileName) {
  // As for a failure: a quit that came during the job comes first, and a
  // session that is ending gets no note.
  EventRecord event;
  while (WaitNextEvent(highLevelEventMask, &event, 0, nullptr)) AEProcessAppleEvent(&event);
  if (gDispatcher != nullptr && (gDispatcher->sessionEnding || gDispatcher->quitPending)) return;
  char line[256];
  const char* format = LocalizedText("EmptyFile", "%s is empty: nothing was sent.");
  int length = std::snprintf(line, sizeof line, format, fileName);
  if (length < 0) return;
  // The name is cut, never the reason.
  if (size_t(length) >= sizeof line) {
    // The sentence after the name, behind an ellipsis.
    const char* after = std::strstr(format, "%s");
    char tail[200];
    std::snprintf(tail, sizeof tail, "\xE2\x80\xA6%s", after != nullptr ? after + 2 : "");
    const size_t tailSize = std::strlen(tail) + 1;
    size_t keep = sizeof line - tailSize;
    while (keep > 0 && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) --keep;
    std::memcpy(line, fileName, keep);
    std::memcpy(line + keep, tail, tailSize);
    length = int(keep + tailSize - 1);
  }
  Str255 text;
  text[0] = static_cast<unsigned char>(length);
  std::memcpy(text + 1, line, size_t(length));
  const unsigned char empty[1] = {0};
  ParamText(text, empty, empty, empty);
  Alert(kEmptyFileAlertID, nullptr);
}
