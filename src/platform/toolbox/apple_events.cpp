// SPDX-License-Identifier: GPL-3.0-or-later
// Apple event handlers and their dispatch.
#include "AppleEvents.h"
#include "toolbox/event_queue.h"

#include <algorithm>
#include <vector>

namespace {

// The table holds at most one entry for a class and ID pair, since installing erases a matching
// entry before adding the new one. Either half may be typeWildCard.
struct Handler {
  AEEventClass eventClass;
  AEEventID eventId;
  AEEventHandlerUPP routine;
  long refcon;
};

// Built on first use, so installing a handler does not depend on the order in which static objects
// are initialized.
std::vector<Handler>& Handlers() {
  static std::vector<Handler> handlers;
  return handlers;
}

// The handler for the event: an exact match first, then wildcards.
const Handler* FindHandler(AEEventClass eventClass, AEEventID eventId) {
  const auto& handlers = Handlers();
  // Class outranks ID: with handlers for (class, wildcard) and (wildcard, ID) both installed, an
  // event that fits both goes to the first. Installation order plays no part.
  const std::pair<AEEventClass, AEEventID> tries[] = {
      {eventClass, eventId}, {eventClass, typeWildCard}, {typeWildCard, eventId}, {typeWildCard, typeWildCard}};
  for (const auto& tried : tries) {
    auto found = std::find_if(handlers.begin(), handlers.end(), [&](const Handler& h) {
      return h.eventClass == tried.first && h.eventId == tried.second;
    });
    if (found != handlers.end()) return &*found;
  }
  return nullptr;
}

}  // namespace

OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler, long handlerRefcon,
                            Boolean /*isSysHandler*/) {
  if (!handler) return paramErr;
  auto& handlers = Handlers();
  // Installing again for the same pair replaces the old routine and refcon rather than stacking on
  // them.
  std::erase_if(handlers, [&](const Handler& h) { return h.eventClass == eventClass && h.eventId == eventID; });
  handlers.push_back(Handler{eventClass, eventID, handler, handlerRefcon});
  return noErr;
}

OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                           Boolean /*isSysHandler*/) {
  // A null handler removes the pair's entry whatever its routine is; a non-null one must match, or
  // the entry stays and errAEHandlerNotFound is returned.
  const auto removed = std::erase_if(Handlers(), [&](const Handler& h) {
    return h.eventClass == eventClass && h.eventId == eventID && (!handler || h.routine == handler);
  });
  return removed ? noErr : errAEHandlerNotFound;
}

OSErr AEProcessAppleEvent(const EventRecord* event) {
  if (!event || event->what != kHighLevelEvent) return errAENotAppleEvent;
  AppleEvent appleEvent;
  // On success the Apple event passes from the queue to this function, which must dispose it on
  // the way out, handled or not. A second call with the same record finds nothing delivered.
  if (!platform::toolbox::TakeDeliveredAppleEvent(*event, &appleEvent)) return errAENotAppleEvent;
  OSErr result = errAEEventNotHandled;
  // The handler may install or remove handlers: call a copy.
  if (const Handler* found = FindHandler(platform::toolbox::ClassOf(appleEvent), platform::toolbox::IdOf(appleEvent))) {
    const Handler handler = *found;
    AppleEvent reply;
    // The true asks for a record rather than a plain list, because the error number below is
    // stored under a keyword.
    AECreateList(nullptr, 0, true, &reply);
    result = handler.routine(&appleEvent, &reply, handler.refcon);
    if (result != noErr) {
      // Widened first: the descriptor is declared typeSInt32, so its data must be four bytes,
      // while OSErr has two.
      const SInt32 number = result;
      AEDesc error;
      if (AECreateDesc(typeSInt32, &number, sizeof number, &error) == noErr) {
        AEPutParamDesc(&reply, keyErrorNumber, &error);
        AEDisposeDesc(&error);
      }
    }
    // Nobody waits for a reply: the core events come from the screen.
    AEDisposeDesc(&reply);
  }
  AEDisposeDesc(&appleEvent);
  return result;
}
