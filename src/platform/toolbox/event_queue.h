// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue behind WaitNextEvent, EventAvail and FlushEvents.
//
// Input events and high-level events wait in one queue, in the order they
// were posted; FlushEvents never removes high-level ones. A high-level event
// taken by WaitNextEvent stays "delivered" until AEProcessAppleEvent takes its
// Apple event (or the next one is delivered: an event the program did not
// process is dropped, as the original system drops it).
#pragma once

#include "../private_header.h"

#include "AppleEvents.h"
#include "Events.h"

#include <string>
#include <vector>

namespace platform::toolbox {

void QueueInput(EventRecord event);
// Takes over `event` (it is disposed when it is processed or dropped).
void QueueAppleEvent(AppleEvent event);

// Takes the first queued event of a kind in `mask` (true), or leaves the
// queue as it is (false). With `remove` false the event stays queued.
bool TakeEvent(EventMask mask, EventRecord* event, bool remove);
void Flush(EventMask mask, EventMask stopMask);

// The delivered Apple event whose class and ID the record names, taken out
// of the queue; false when there is none.
bool TakeDeliveredAppleEvent(const EventRecord& record, AppleEvent* event);
int QueuedAppleEventCount();

// A new core Apple event (kCoreEventClass) with the ID; 'odoc' and 'pdoc'
// carry `files` as a list of file URLs in keyDirectObject; kAEDropDocuments
// always carries a list, of typeFSRef items (an empty one for a drop that
// named no file).
AppleEvent MakeCoreAppleEvent(AEEventID id, const std::vector<std::string>& files);
// The class and ID attributes of an Apple event.
AEEventClass ClassOf(const AppleEvent& event);
AEEventID IdOf(const AppleEvent& event);

}  // namespace platform::toolbox
