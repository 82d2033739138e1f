// Stand-ins for the two Toolbox calls the serial code makes (SysBeep,
// CopyCStringToPascal), linked into the serial tests.
#pragma once

namespace serial_test {

// How often SysBeep was called in this process.
int BeepCount();

}  // namespace serial_test
