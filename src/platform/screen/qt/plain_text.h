// SPDX-License-Identifier: GPL-3.0-or-later
// Texts the program shows are literal: a device's product string or a file
// name that looks like markup, holds '&' or a TAB, or "[*]", shows as it is.
// Each Qt widget has its own metacharacters; these escape them.
#pragma once

#include "../../private_header.h"

#include <QString>

#include <string>

namespace platform::screen::qt {

// A control character (a TAB moves the rest of a menu item into its shortcut
// column) becomes a space.
QString WithoutControls(const std::string& text);
// For a button or menu item: '&' would mark a mnemonic and vanish.
QString LiteralMnemonicText(const std::string& text);
// For a window title: Qt hides "[*]" (the modified mark) in titles.
QString LiteralWindowTitle(const std::string& text);

}  // namespace platform::screen::qt
