// SPDX-License-Identifier: GPL-3.0-or-later
// USB completions arrive inside the Toolbox's event calls, as the transfer
// job waits for them, on the headless screen.
#include "CUSBMacOSX.h"
#include "Events.h"
#include "emulated_usb.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

namespace {

class EventDelivery : public testing::TestWithParam<bool> {};

// true: WaitNextEvent, which every poll of the transfer job uses; false:
// EventAvail, which only looks.
TEST_P(EventDelivery, CompletionArrivesWhileTheProgramTakesEvents) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::SummaCutter());
  plotfeed::testing::ScriptedUser user;
  CUSBMacOSX connection({255, 0x099F, 0x0100, "", 0});
  ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  static std::uint8_t data[3] = {'P', 'U', ';'};
  UInt32 count = 3;
  ASSERT_EQ(connection.WriteBytes(data, &count), 0);
  EventRecord event;
  for (int turn = 0; turn < 500 && connection.writePending; ++turn) {
    if (GetParam()) {
      WaitNextEvent(everyEvent, &event, 4, nullptr);
    } else {
      EventAvail(everyEvent, &event);
    }
  }
  EXPECT_FALSE(connection.writePending);
  EXPECT_EQ(cutter.Bytes(), std::vector<std::uint8_t>({'P', 'U', ';'}));
  EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
}

INSTANTIATE_TEST_SUITE_P(Calls, EventDelivery, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "WaitNextEvent" : "EventAvail");
});

}  // namespace
