// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobDrawingView.h"

#include "Events.h"
#include "MacMemory.h"

#include <cstring>

namespace {

void Put16(char*& at, SInt16 value) {
  *at++ = char((UInt16(value) >> 8) & 0xFF);
  *at++ = char(UInt16(value) & 0xFF);
}

void PutItem(char*& at, const SInt16 (&rect)[4], DialogItemType type, const char* text) {
  at += 4;  // the item's handle, filled in when it is made
  for (SInt16 edge : rect) Put16(at, edge);
  const size_t length = std::strlen(text);
  *at++ = char(type);
  *at++ = char(length);
  std::memcpy(at, text, length);
  at += length + (length & 1);
}

// The user item of the drawing, the size's text under it, and an empty
// item that keeps the dialog's margin to their right.
constexpr SInt16 kMarginRect[4] = {0, 136, 1, 152};

}  // namespace

JobDrawingView::JobDrawingView(DialogRef dialog, const JobLook* look) : dialog_(dialog), look_(look) {
  if (dialog == nullptr || look == nullptr || !look->understood) return;
  const size_t sizeLength = std::strlen(look->size);
  const Size size = 2 + 3 * (4 + 8 + 2) + Size(sizeLength + (sizeLength & 1));
  Handle list = NewHandle(size);
  if (list == nullptr) return;
  std::memset(*list, 0, size_t(size));
  char* at = *list;
  Put16(at, 2);  // three items
  PutItem(at, kJobDrawingRect, userItem | itemDisable, "");
  PutItem(at, kJobDrawingSizeRect, kStaticTextDialogItem | itemDisable, look->size);
  PutItem(at, kMarginRect, userItem | itemDisable, "");
  const DialogItemIndex before = CountDITL(dialog);
  AppendDITL(dialog, list, appendDITLRight);
  DisposeHandle(list);
  if (CountDITL(dialog) != before + 3) return;
  const DialogItemIndex item = DialogItemIndex(before + 1);
  if (SetDialogItemDrawing(dialog, item, look->points.data(), look->lineLengths.data(),
                           UInt32(look->lineLengths.size())) == noErr)
    item_ = item;
}

void JobDrawingView::Taken(std::uint64_t taken, bool now) {
  if (item_ == 0) return;
  const UInt32 tick = TickCount();
  if (!now && tick - lastTick_ < kJobDrawingRepaintTicks) return;
  lastTick_ = tick;
  const UInt32 done = look_->PointsReached(taken);
  if (done == done_) return;
  done_ = done;
  SetDialogItemDrawingDone(dialog_, item_, done);
}
