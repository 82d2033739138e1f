// SPDX-License-Identifier: GPL-3.0-or-later
// The program on the Qt screen, started as main starts it, that sends one file
// at once: `display_lost_child usb|serial FILE` runs the USB or the serial
// job to the first cutter or port found. The display-lost test runs it under
// an X server that it then takes away mid-job.
#include "CoreFoundation.h"
#include "MacMemory.h"
#include "SimpleApp.h"
#include "running_program.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const bool viaSerial = std::strcmp(argv[1], "serial") == 0;
  std::ifstream in(argv[2], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // The devices are the test's, which started this process under them.
  auto* program = new plotfeed::testing::RunningProgram(true, plotfeed::testing::Devices::kFromLauncher);
  SimpleApp* app = &program->app();
  Handle data = NewHandle(Size(bytes.size()));
  if (data == nullptr) return 3;
  std::memcpy(*data, bytes.data(), bytes.size());
  CFStringRef title = CFStringCreateWithCString(kCFAllocatorDefault, "job.plt", kCFStringEncodingUTF8);
  const OSErr result = viaSerial ? app->DoSendSerialData(data, title) : app->DoSendUSBData(data, title);
  std::printf("the job ended by itself: %d\n", int(result));
  return 4;
}
