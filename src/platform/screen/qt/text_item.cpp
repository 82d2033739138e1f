// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_item.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform::screen::qt {
namespace {

// Breaks `word` into pieces that each fit `width` (a piece of one character
// however wide it is): after its last '-', '_' or '.' that fits (a file
// name's own parts), else between characters. Appends them to `lines` but
// the last, which it returns.
QString BreakWord(const QString& word, const QFontMetrics& metrics, int width, QStringList& lines) {
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
  QString piece;
  qsizetype start = 0;
  for (qsizetype end = characters.toNextBoundary(); end != -1; end = characters.toNextBoundary()) {
    const QString character = word.mid(start, end - start);
    if (!piece.isEmpty() && metrics.horizontalAdvance(piece + character) > width) {
      qsizetype cut = piece.size();
      for (qsizetype i = piece.size() - 1; i > 0; --i) {
        if (piece[i] == u'-' || piece[i] == u'_' || piece[i] == u'.') {
          cut = i + 1;
          break;
        }
      }
      lines << piece.left(cut);
      piece = piece.mid(cut);
    }
    piece += character;
    start = end;
  }
  return piece;
}

}  // namespace

QStringList WrapAtSpaces(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  for (const QString& paragraph : text.split(u'\n')) {
    QString line;
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
      const QString longer = line.isEmpty() ? word : line + u' ' + word;
      if (metrics.horizontalAdvance(longer) <= width) {
        line = longer;
        continue;
      }
      if (!line.isEmpty()) lines << line;
      line = metrics.horizontalAdvance(word) <= width ? word : BreakWord(word, metrics, width, lines);
    }
    lines << line;
  }
  return lines;
}

TextItem::TextItem(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int TextItem::heightForWidth(int width) const {
  const QMargins margins = contentsMargins();
  const int lines = int(WrapAtSpaces(text(), fontMetrics(), width - margins.left() - margins.right()).size());
  return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize TextItem::sizeHint() const { return QSize(width(), heightForWidth(width())); }

void TextItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  const QRect area = contentsRect();
  const int step = fontMetrics().lineSpacing();
  const QStringList lines = Lines();
  // Centred in the item's height, as a label centres its text.
  int top = area.top() + std::max(0, (area.height() - int(lines.size()) * step) / 2);
  for (const QString& line : lines) {
    painter.drawText(QRect(area.left(), top, area.width(), step), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     line);
    top += step;
  }
}

}  // namespace platform::screen::qt
