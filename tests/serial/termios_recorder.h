// SPDX-License-Identifier: GPL-3.0-or-later
// Records the terminal settings the program asks for.
//
// A pty forces 8 data bits and no parity whatever it is asked, so reading the
// settings back cannot show what the program requested. This test binary
// defines tcsetattr itself; every call in the process reaches that
// definition, which records the request and hands it on to glibc's.
#pragma once

#include <termios.h>

#include <vector>

namespace serial_test {

struct SetAttrRequest {
  int fd;
  int action;
  termios settings;
};

// Forgets what was recorded and records from now on.
void StartRecording();
// The requests made since StartRecording, in order.
std::vector<SetAttrRequest> RecordedRequests();

}  // namespace serial_test
