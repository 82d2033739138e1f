// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue: input events and high-level events in posting order.
#include "toolbox/event_queue.h"
#include "toolbox/testing.h"
#include "toolbox/toolbox.h"

#include <algorithm>
#include <deque>
#include <optional>

namespace platform::toolbox {
namespace {

struct Queued {
  EventRecord record;
  std::optional<AppleEvent> appleEvent;  // high-level events only (owned)
};

std::deque<Queued>& Queue() {
  static std::deque<Queued> queue;
  return queue;
}

// The Apple event of the last high-level event WaitNextEvent handed out.
std::optional<AppleEvent>& Delivered() {
  static std::optional<AppleEvent> delivered;
  return delivered;
}

void Drop(std::optional<AppleEvent>& event) {
  if (event) AEDisposeDesc(&*event);
  event.reset();
}

bool InMask(EventKind kind, EventMask mask) {
  if (kind == kHighLevelEvent) return (mask & highLevelEventMask) != 0;
  return kind < 16 && (mask & (1u << kind)) != 0;
}

}  // namespace

void QueueInput(EventRecord event) {
  if (event.what == kHighLevelEvent) return;  // only Apple events are high-level
  Queue().push_back(Queued{event, std::nullopt});
}

void QueueAppleEvent(AppleEvent event) {
  // A high-level record names its event: the class in the message, the ID in
  // the point (v the high half, h the low half).
  const AEEventID id = IdOf(event);
  EventRecord record{};
  record.what = kHighLevelEvent;
  record.message = ClassOf(event);
  record.when = Ticks();
  record.where = Point{short(id >> 16), short(id & 0xFFFF)};
  Queue().push_back(Queued{record, event});
}

bool TakeEvent(EventMask mask, EventRecord* event, bool remove) {
  auto& queue = Queue();
  auto found = std::find_if(queue.begin(), queue.end(), [&](const Queued& q) { return InMask(q.record.what, mask); });
  if (found == queue.end()) return false;
  if (event) *event = found->record;
  if (remove) {
    if (found->appleEvent) {
      Drop(Delivered());
      Delivered() = found->appleEvent;
    }
    queue.erase(found);
  }
  return true;
}

void Flush(EventMask mask, EventMask stopMask) {
  auto& queue = Queue();
  for (auto it = queue.begin(); it != queue.end();) {
    const EventKind kind = it->record.what;
    if (kind == kHighLevelEvent) {
      ++it;
      continue;
    }
    if (InMask(kind, stopMask)) break;
    it = InMask(kind, mask) ? queue.erase(it) : it + 1;
  }
}

bool TakeDeliveredAppleEvent(const EventRecord& record, AppleEvent* event) {
  auto& delivered = Delivered();
  if (!delivered) return false;
  const AEEventID id = (AEEventID(UInt16(record.where.v)) << 16) | UInt16(record.where.h);
  if (ClassOf(*delivered) != record.message || IdOf(*delivered) != id) return false;
  *event = *delivered;
  delivered.reset();
  return true;
}

int QueuedAppleEventCount() {
  const auto& queue = Queue();
  return int(std::count_if(queue.begin(), queue.end(), [](const Queued& q) { return q.appleEvent.has_value(); }));
}

}  // namespace platform::toolbox

namespace platform::testing {

int PendingAppleEventCount() { return toolbox::QueuedAppleEventCount(); }

}  // namespace platform::testing
