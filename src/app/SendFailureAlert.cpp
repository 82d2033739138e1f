// SPDX-License-Identifier: GPL-3.0-or-later
#include "SendFailureAlert.h"

#include "AppleEvents.h"
#include "Dialogs.h"
#include "Events.h"
#include "SimpleApp.h"

void ShowSendFailure(SInt32 code, const char* where, SendFailureSubject subject) {
  // Apple events that came while the command ran are handled first: a quit
  // because the session is ending leaves nobody to read the alert, which
  // would hold the quit until the session kills the program.
  EventRecord event;
  while (WaitNextEvent(highLevelEventMask, &event, 0, nullptr)) AEProcessAppleEvent(&event);
  if (gDispatcher != nullptr && gDispatcher->sessionEnding) return;
  Str255 line;
  DescribeSendFailure(code, where, line, subject);
  const unsigned char empty[1] = {0};
  ParamText(line, empty, empty, empty);
  Alert(kSendFailureAlertID, nullptr);
}
