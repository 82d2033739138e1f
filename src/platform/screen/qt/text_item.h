// SPDX-License-Identifier: GPL-3.0-or-later
// A static text item of a program window: a label that breaks its lines at
// spaces only. Qt's own wrap breaks after a '/' too, which splits "RTS/CTS"
// in the middle of a word. Its height for a width is what its lines take in
// its font, so that the window can give it room at any font size.
#pragma once

#include "../../private_header.h"

#include <QLabel>
#include <QStringList>

namespace platform::screen::qt {

// The lines `text` takes in `width` pixels of `metrics`: one per '\n', each
// broken at spaces, and a word wider than the line broken between its
// characters (never inside one).
QStringList WrapAtSpaces(const QString& text, const QFontMetrics& metrics, int width);

class TextItem : public QLabel {
  Q_OBJECT

 public:
  explicit TextItem(QWidget* parent);

  // The lines as painted at the item's width.
  QStringList Lines() const { return WrapAtSpaces(text(), fontMetrics(), contentsRect().width()); }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform::screen::qt
