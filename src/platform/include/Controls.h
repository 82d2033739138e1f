// SPDX-License-Identifier: GPL-3.0-or-later
// Controls: push buttons and the progress bar of dialogs.
//
// Values are 16-bit; setting one clamps it into [minimum, maximum] and
// redraws the control at once.
#pragma once

#include "MacTypes.h"

struct OpaqueControlRef;
using ControlRef = OpaqueControlRef*;
using ControlHandle = ControlRef;
using ControlPartCode = SInt16;

// The largest value a control holds.
inline constexpr SInt16 kLargestControlValue = 32767;

enum : ControlPartCode {
  kControlNoPart = 0,
  kControlButtonPart = 10,
};

// Each does nothing for a null control; the getters then give 0.
void SetControlMaximum(ControlRef control, SInt16 maximum);
void SetControlMinimum(ControlRef control, SInt16 minimum);
void SetControlValue(ControlRef control, SInt16 value);
SInt16 GetControlMaximum(ControlRef control);
SInt16 GetControlMinimum(ControlRef control);
SInt16 GetControlValue(ControlRef control);
void HiliteControl(ControlRef control, ControlPartCode part);
// A button's title (at most 255 bytes of UTF-8), redrawn at once.
void SetControlTitle(ControlRef control, ConstStr255Param title);
