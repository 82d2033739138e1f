// SPDX-License-Identifier: GPL-3.0-or-later
#include "plain_text.h"

namespace platform::screen::qt {

// Makes program text literal for Qt: each control character, a newline included, becomes one
// space, and the two escaping functions build on that before doubling their own metacharacter.
QString WithoutControls(const std::string& text) {
  QString shown = QString::fromStdString(text);
  for (QChar& c : shown) {
    if (c.category() == QChar::Other_Control) c = u' ';
  }
  return shown;
}

// "R&D" becomes "R&&D", which Qt draws as "R&D".
QString LiteralMnemonicText(const std::string& text) {
  return WithoutControls(text).replace(u'&', QStringLiteral("&&"));
}

QString LiteralWindowTitle(const std::string& text) {
  // Qt shows "[*][*]" as one literal "[*]".
  return WithoutControls(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace platform::screen::qt
