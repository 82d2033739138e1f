// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoCutterJobAlert.h"

#include "AppleEvents.h"
#include "Dialogs.h"
#include "Events.h"
#include "LocalizedText.h"
#include "SimpleApp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

namespace {

// `text` as a Pascal string, cut between characters at 255 bytes.
void ToParam(const std::string& text, Str255 param) {
  size_t length = std::min<size_t>(text.size(), 255);
  while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  param[0] = static_cast<unsigned char>(length);
  std::memcpy(param + 1, text.data(), length);
}

}  // namespace

plotlang::Classification ClassifyJob(const void* bytes, size_t size) {
  if (bytes == nullptr) size = 0;
  const auto* first = static_cast<const unsigned char*>(bytes);
  return plotlang::ClassifyFirstBytes(std::span<const unsigned char>(first, std::min(size, plotlang::kClassifyBytes)));
}

bool SendAnywayAsked(const plotlang::Classification& found, const char* subject) {
  // A quit that came meanwhile comes first; a session that is ending gets
  // no question, and sends nothing.
  EventRecord event;
  while (WaitNextEvent(highLevelEventMask, &event, 0, nullptr)) AEProcessAppleEvent(&event);
  if (gDispatcher != nullptr && (gDispatcher->sessionEnding || gDispatcher->quitRequested)) return false;

  // The reason's two sentences go on lines of their own: each fits a
  // parameter's 255 bytes.
  const plotlang::NoCutterJobWords words = plotlang::WordsFor(found, LocalizedText);
  char line[512];
  std::snprintf(line, sizeof line, LocalizedText("NoCutterJobAlert", "%s is %s, not a cutter job."), subject,
                words.what.c_str());
  Str255 what, first, second;
  ToParam(line, what);
  ToParam(words.cause, first);
  ToParam(words.advice, second);
  const unsigned char empty[1] = {0};
  ParamText(what, first, second, empty);
  const DialogItemIndex answer = CautionAlert(kNoCutterJobAlertID, nullptr);

  // A signal ends the alert as its last button: that is no answer.
  while (WaitNextEvent(highLevelEventMask, &event, 0, nullptr)) AEProcessAppleEvent(&event);
  if (gDispatcher != nullptr && (gDispatcher->sessionEnding || gDispatcher->quitRequested)) return false;
  return answer == kNoCutterJobSendAnyway;
}

void KeptBackReason(const plotlang::Classification& found, char* text, size_t size) {
  std::snprintf(text, size, LocalizedText("NoCutterJobAlert", "It is %s, not a cutter job: nothing was sent."),
                plotlang::WordsFor(found, LocalizedText).what.c_str());
}
