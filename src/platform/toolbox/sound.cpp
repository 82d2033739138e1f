// SPDX-License-Identifier: GPL-3.0-or-later
// The alert sound, played by the screen.
#include "Sound.h"
#include "toolbox/toolbox.h"

void SysBeep(short duration) { platform::toolbox::TheScreen().Beep(duration); }
