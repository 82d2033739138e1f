// SPDX-License-Identifier: GPL-3.0-or-later
// Control values: kept within [minimum, maximum] and redrawn at once.
#include "Controls.h"
#include "toolbox/toolbox.h"
#include "toolbox/windows.h"

#include <algorithm>

namespace {

using platform::toolbox::IsLiveControl;

// Dereferences the control's dialog, so callers check IsLiveControl first. The model is built anew
// here and therefore carries the value just stored.
void Redraw(const OpaqueControlRef& control) {
  platform::toolbox::TheScreen().UpdateItem(platform::toolbox::ModelOf(*control.dialog), control.item);
}

// std::clamp requires low <= high, so a maximum below the minimum counts as the minimum: with
// minimum 10, maximum 5 and value 7 the value becomes 10. The stored maximum stays 5 and counts
// again once the minimum drops.
void Clamp(OpaqueControlRef& control) {
  control.value = std::clamp(control.value, control.minimum, std::max(control.minimum, control.maximum));
}

}  // namespace

void SetControlMaximum(ControlRef control, SInt16 maximum) {
  if (!IsLiveControl(control)) return;
  control->maximum = maximum;
  Clamp(*control);
  Redraw(*control);
}

void SetControlMinimum(ControlRef control, SInt16 minimum) {
  if (!IsLiveControl(control)) return;
  control->minimum = minimum;
  Clamp(*control);
  Redraw(*control);
}

// A value out of range is pinned, not refused: 150 in a range of 0 to 100 is stored as 100.
void SetControlValue(ControlRef control, SInt16 value) {
  if (!IsLiveControl(control)) return;
  control->value = value;
  Clamp(*control);
  Redraw(*control);
}

// For a control that is not live the getters return 0, which a caller cannot tell from a real 0.
SInt16 GetControlMaximum(ControlRef control) { return IsLiveControl(control) ? control->maximum : 0; }
SInt16 GetControlMinimum(ControlRef control) { return IsLiveControl(control) ? control->minimum : 0; }
SInt16 GetControlValue(ControlRef control) { return IsLiveControl(control) ? control->value : 0; }

// 255 makes the control inactive (drawn dimmed, does not respond).
void HiliteControl(ControlRef control, ControlPartCode part) {
  if (!IsLiveControl(control)) return;
  control->hilite = part;
  Redraw(*control);
}

void SetControlTitle(ControlRef control, ConstStr255Param title) {
  if (!IsLiveControl(control) || title == nullptr) return;
  auto& items = control->dialog->items;
  if (control->item < 1 || size_t(control->item) > items.size()) return;
  items[size_t(control->item) - 1].title =
      platform::toolbox::ValidUtf8(std::string_view(reinterpret_cast<const char*>(title + 1), title[0]));
  Redraw(*control);
}
