// SPDX-License-Identifier: GPL-3.0-or-later
// The system alert sound.
#pragma once

// Plays the alert sound; `duration` is in ticks (the screen may ignore it).
void SysBeep(short duration);
