// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between Toolbox points and rectangles and Qt's.
#pragma once

#include "../../private_header.h"

#include "MacTypes.h"

#include <QPoint>
#include <QRect>

namespace platform::screen::qt {

inline Point ToPoint(QPoint p) { return Point{short(p.y()), short(p.x())}; }
inline QPoint ToQPoint(Point p) { return QPoint(p.h, p.v); }

// A Toolbox rectangle excludes its bottom and right edges, as QRect's
// width and height do.
inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline Rect ToRect(const QRect& r) {
  return Rect{short(r.top()), short(r.left()), short(r.top() + r.height()), short(r.left() + r.width())};
}

}  // namespace platform::screen::qt
