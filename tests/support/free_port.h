// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP port for a server that a test starts on the loopback interface.
#pragma once

namespace support {

// A port on 127.0.0.1 that nothing listens on now (the kernel's choice of a
// free one); 0 when none could be had.
int FreeLoopbackPort();

}  // namespace support
