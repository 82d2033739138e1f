// SPDX-License-Identifier: GPL-3.0-or-later
// A serial connection's test with one emulated USB serial adapter, ttyUSB0,
// and the name record the connection opens it by. The close's drain is
// bounded at 30 s and its pause left out, so a close costs no test time.
#pragma once

#include "SerialTesting.h"
#include "emulated_serial.h"
#include "serial_test_util.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace serial_test {

class PortFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(support::InMockEnvironment()) << "run under libumockdev-preload.so.0";
    serial_testing::SetCloseTimings(std::chrono::seconds(30), std::chrono::milliseconds(0));
    port_.emplace(support::SerialPortKind::kUsbSerial, "ttyUSB0");
    record_ = NameRecord(port_->devnode());
  }

  std::optional<support::EmulatedSerialPort> port_;
  SerialPortNameRecord record_{};
};

}  // namespace serial_test
