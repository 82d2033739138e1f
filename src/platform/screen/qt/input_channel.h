// SPDX-License-Identifier: GPL-3.0-or-later
// What the Qt screen hands to the Toolbox, with a note of whether anything
// was posted, so that Wait can return as soon as input arrived.
#pragma once

#include "../../private_header.h"

#include "screen/screen.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::screen::qt {

class InputChannel {
 public:
  explicit InputChannel(InputSink& sink) : sink_(sink) {}

  void Post(const EventRecord& event) {
    sink_.PostEvent(event);
    posted_ = true;
  }
  void PostAppleEvent(FourCharCode id, std::vector<std::string> files = {}) {
    sink_.PostAppleEvent(id, std::move(files));
    posted_ = true;
  }
  // A move is state, not input: it does not end a Wait.
  void WindowMoved(WindowId window, const Rect& bounds) { sink_.WindowMoved(window, bounds); }

  bool posted() const { return posted_; }
  void ClearPosted() { posted_ = false; }

 private:
  InputSink& sink_;
  bool posted_ = false;
};

inline constexpr FourCharCode kQuitEvent = FOUR_CHAR_CODE("quit");
// Files dropped on the main window (kAEDropDocuments).
inline constexpr FourCharCode kDropEvent = FOUR_CHAR_CODE("Pdrp");

}  // namespace platform::screen::qt
