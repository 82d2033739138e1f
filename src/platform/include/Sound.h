// The system alert sound.
#pragma once

// Plays the alert sound; `duration` is in ticks (the screen may ignore it).
void SysBeep(short duration);
