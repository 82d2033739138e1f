// SPDX-License-Identifier: GPL-3.0-or-later
// The Serial Port menu's text for a port. A port's kernel name is the
// system's, and a control character or a bidirectional override in it would
// break the item or reverse it, so the item shows it as ShownText writes it;
// the record keeps the name as it is, for the open and the settings.
#pragma once

#include "MacTypes.h"
#include "SerialTypes.h"

void PortItemText(const SerialPortNameRecord& port, Str255 text);
