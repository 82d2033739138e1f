// The alert sound, played by the screen.
#include "Sound.h"
#include "platform/toolbox.h"

void SysBeep(short duration) { platform::toolbox::TheScreen().Beep(duration); }
