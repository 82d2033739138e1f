// SPDX-License-Identifier: GPL-3.0-or-later
// An InputSink that keeps what the screen posts, in order.
#pragma once

#include "screen/screen.h"

#include <string>
#include <vector>

namespace plotfeed_test {

// Records what the screen posts so that tests can check it afterwards. Events, Apple events and
// window moves go into separate lists, each in order of arrival, so the order between two lists is
// not kept. Nothing here empties the lists, so counts cover everything since the sink was made.
struct AppleEventRecord {
  FourCharCode id;
  std::vector<std::string> files;
};

struct MoveRecord {
  platform::screen::WindowId window;
  Rect bounds;
};

class RecordingSink : public platform::screen::InputSink {
 public:
  void PostEvent(const EventRecord& event) override { events.push_back(event); }
  void PostAppleEvent(FourCharCode id, std::vector<std::string> files) override {
    apple_events.push_back({id, std::move(files)});
  }
  void WindowMoved(platform::screen::WindowId window, const Rect& bounds) override {
    moves.push_back({window, bounds});
  }

  // Returns copies, so a result stays as it was when later events arrive.
  std::vector<EventRecord> OfKind(EventKind what) const {
    std::vector<EventRecord> found;
    for (const auto& event : events) {
      if (event.what == what) found.push_back(event);
    }
    return found;
  }
  // Looks at Apple events only and ignores their files.
  bool Has(FourCharCode id) const {
    for (const auto& event : apple_events) {
      if (event.id == id) return true;
    }
    return false;
  }

  std::vector<EventRecord> events;
  std::vector<AppleEventRecord> apple_events;
  std::vector<MoveRecord> moves;
};

}  // namespace plotfeed_test
