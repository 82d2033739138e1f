// SPDX-License-Identifier: GPL-3.0-or-later
// Turns Qt input into Toolbox event records.
#pragma once

#include "../../private_header.h"

#include "Events.h"

#include <QKeyEvent>

#include <optional>

namespace platform::screen::qt {

// Ctrl is the Command key; Alt the Option key; Meta the Control key.
EventModifiers ToModifiers(Qt::KeyboardModifiers modifiers, bool button_down);

// keyDown, or autoKey for a repeat; nullopt for a key that only changes
// the modifiers. The character is taken from key() while Ctrl is down,
// because text() is then a control character.
std::optional<EventRecord> TranslateKey(const QKeyEvent& key);

// A press as a mouseDown at a global point.
EventRecord MouseDownAt(QPoint global, Qt::KeyboardModifiers modifiers);

}  // namespace platform::screen::qt
