// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing of the job in its progress dialog: a user item beside the
// dialog's own items with the job's cuts, the part the cutter has taken in
// another colour, and the job's size in millimetres under it. Nothing is
// added for a job the reader did not understand.
#pragma once

#include "Dialogs.h"
#include "JobLook.h"
#include "MacTypes.h"

#include <cstdint>

class JobDrawingView {
 public:
  // Adds the items to `dialog` (may be null) when `look` (may be null) was
  // understood.
  JobDrawingView(DialogRef dialog, const JobLook* look);

  bool shown() const { return item_ != 0; }
  // The cutter has taken the job's first `taken` bytes. The drawing follows
  // a few times a second, not at every chunk; `now` follows at once (the
  // job's end).
  void Taken(std::uint64_t taken, bool now = false);

 private:
  DialogRef dialog_ = nullptr;
  const JobLook* look_ = nullptr;
  DialogItemIndex item_ = 0;  // the drawing's item, 0 when none
  UInt32 done_ = 0;
  UInt32 lastTick_ = 0;
};

// The drawing's item and the size's text, to the right of the dialog's own
// items, as wide as the drawing; the window grows to hold them.
inline constexpr SInt16 kJobDrawingRect[4] = {10, 0, 146, 136};  // top, left, bottom, right
inline constexpr SInt16 kJobDrawingSizeRect[4] = {150, 0, 170, 136};
// Ticks between two repaints of the part done.
inline constexpr UInt32 kJobDrawingRepaintTicks = 15;
