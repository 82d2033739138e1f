// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a dialog's text item: broken at spaces, never after a '/'
// ("RTS/CTS" whole), a word wider than the item after its own '-', '_' or
// '.', else between characters; nothing lost.
#include "screen_fixture.h"

#include "text_item.h"

#include <QApplication>
#include <QFontMetrics>

#include <string>

namespace plotfeed_test {
namespace {

using platform::screen::qt::WrapAtSpaces;

TEST_F(ScreenTest, TextItemLinesBreakAtSpacesOnly) {
  const QFontMetrics metrics(QApplication::font());
  // A width in characters of this font.
  auto width = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
  struct Case {
    const char* name;
    const char* text;
    int width;
    QStringList lines;
  };
  const Case cases[] = {
      {"FitsOnOneLine", "1 stop bit, RTS/CTS", width("1 stop bit, RTS/CTS"), {"1 stop bit, RTS/CTS"}},
      // Qt's own wrap would break after the '/'.
      {"ASlashKeepsItsWord", "1 stop bit, RTS/CTS", width("1 stop bit, RTS/"), {"1 stop bit,", "RTS/CTS"}},
      {"LinesOfTheText", "one\ntwo three", width("two three"), {"one", "two three"}},
      {"ALongNameAfterItsOwnDash", "sign-for-the-bakery.plt", width("sign-for-the-"), {"sign-for-the-", "bakery.plt"}},
      {"ALongWordBetweenCharacters", "abcdefghij", width("abcde"), {"abcde", "fghij"}},
      {"AWordWiderThanOneCharacter", "\u00e9\u00e9", 1, {"\u00e9", "\u00e9"}},
  };
  for (const Case& c : cases) {
    QStringList expected;
    for (const QString& line : c.lines) expected << line;
    EXPECT_EQ(WrapAtSpaces(QString::fromUtf8(c.text), metrics, c.width), expected) << c.name;
  }
}

}  // namespace
}  // namespace plotfeed_test
