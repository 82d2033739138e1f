// SPDX-License-Identifier: GPL-3.0-or-later
// Marks the top-level widgets whose input belongs to the program: the main
// window and the windows painted from the Toolbox's window list. Alerts, the
// file chooser and menus are Qt's own and keep their input.
#pragma once

#include "../../private_header.h"

#include <QWidget>

namespace platform::screen::qt {

inline constexpr const char* kOurWindowProperty = "plotfeed-window";

inline void MarkOurs(QWidget& window) { window.setProperty(kOurWindowProperty, true); }
inline bool IsOurs(const QWidget& widget) { return widget.window()->property(kOurWindowProperty).toBool(); }

}  // namespace platform::screen::qt
