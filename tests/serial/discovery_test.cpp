// SPDX-License-Identifier: GPL-3.0-or-later
// Serial port discovery against emulated ports: which ports are listed, in
// which order, and how the list handle grows.
#include "CSerialMacOSX.h"
#include "emulated_serial.h"
#include "testbed.h"

#include "MacMemory.h"
#include "toolbox/testing.h"
#include "iokit/registry.h"
#include "iokit/testing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <string>
#include <vector>

namespace {

using support::EmulatedSerialPort;
using support::SerialPortKind;

struct Listed {
  std::string name;
  std::string path;
  bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& port) { return out << port.name << " " << port.path; }

std::vector<Listed> Records(Handle list) {
  std::vector<Listed> records;
  if (!list) return records;
  const Size count = GetHandleSize(list) / Size(sizeof(SerialPortNameRecord));
  const auto* record = reinterpret_cast<const SerialPortNameRecord*>(*list);
  for (Size i = 0; i < count; ++i) {
    records.push_back({std::string(reinterpret_cast<const char*>(record[i].ttyName + 1), record[i].ttyName[0]),
                       std::string(record[i].calloutPath)});
  }
  return records;
}

Listed ListingOf(const EmulatedSerialPort& port) { return {port.name(), port.devnode()}; }

class SerialDiscovery : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(support::InMockEnvironment()) << "run under libumockdev-preload.so.0"; }
  void TearDown() override {
    if (list_) DisposeHandle(list_);
  }
  EmulatedSerialPort& Add(SerialPortKind kind, const std::string& name, const std::string& devnode = {}) {
    return ports_.emplace_back(kind, name, devnode);
  }

  std::list<EmulatedSerialPort> ports_;
  Handle list_ = nullptr;
};

TEST_F(SerialDiscovery, ListsHardwarePortsInRegistryOrder) {
  auto& uart = Add(SerialPortKind::kUart, "ttyS1");
  auto& usb = Add(SerialPortKind::kUsbSerial, "ttyUSB0");
  auto& acm = Add(SerialPortKind::kCdcAcm, "ttyACM0");
  Add(SerialPortKind::kPlaceholderUart, "ttyS2");
  Add(SerialPortKind::kVirtualConsole, "tty1");
  Add(SerialPortKind::kPseudoTerminal, "ptyp0");
  const size_t objects_before = platform::testing::LiveRegistryObjectCount();

  EXPECT_EQ(CSerialMacOSX::FindReadySerialPorts(&list_), 3);

  // Registry order is udev's: by sysfs path.
  std::vector<const EmulatedSerialPort*> expected{&uart, &usb, &acm};
  std::sort(expected.begin(), expected.end(), [](auto* a, auto* b) { return a->syspath() < b->syspath(); });
  EXPECT_EQ(Records(list_),
            (std::vector<Listed>{ListingOf(*expected[0]), ListingOf(*expected[1]), ListingOf(*expected[2])}));
  // Every service and the iterator were released.
  EXPECT_EQ(platform::testing::LiveRegistryObjectCount(), objects_before);
  // No port was opened. umockdev counts opens on its own thread, in order:
  // once an open of our own has been counted, one by discovery would have been.
  const int own = open(usb.devnode().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(own, 0);
  close(own);
  ASSERT_TRUE(usb.WaitForOpenCount(1, std::chrono::seconds(5)));
  for (const auto& port : ports_) EXPECT_EQ(port.OpenCount(), &port == &usb ? 1 : 0) << port.name();
}

TEST_F(SerialDiscovery, NoPortsLeavesTheListNull) {
  Add(SerialPortKind::kVirtualConsole, "tty1");
  EXPECT_EQ(CSerialMacOSX::FindReadySerialPorts(&list_), 0);
  EXPECT_EQ(list_, nullptr);
}

// A name or path that does not fit its record field whole is left out.
struct NameRow {
  const char* case_name;
  std::string name;
  std::string devnode;  // empty: /dev/<name>
  bool listed;
  friend void PrintTo(const NameRow& row, std::ostream* out) { *out << row.case_name; }
};

class PortNames : public SerialDiscovery, public testing::WithParamInterface<NameRow> {};

TEST_P(PortNames, ListedOnlyWhenTheyFitWhole) {
  const NameRow& row = GetParam();
  auto& port = Add(SerialPortKind::kUsbSerial, row.name, row.devnode);
  Add(SerialPortKind::kCdcAcm, "ttyACM9");  // always listed, after the odd one
  const auto records = (CSerialMacOSX::FindReadySerialPorts(&list_), Records(list_));
  const bool listed = std::find(records.begin(), records.end(), ListingOf(port)) != records.end();
  EXPECT_EQ(listed, row.listed);
  EXPECT_EQ(records.size(), row.listed ? 2u : 1u);
}

const std::string kByPath = "/dev/serial/by-path/";

INSTANTIATE_TEST_SUITE_P(
    Names, PortNames,
    testing::Values(NameRow{"Ascii", "ttyUSB0", "", true}, NameRow{"NonAscii", "ttyUSB\xC3\xA9", "", false},
                    NameRow{"Name63", "ttyUSB" + std::string(57, 'x'), "", true},
                    NameRow{"Name64", "ttyUSB" + std::string(58, 'x'), "", false},
                    NameRow{"Path254", "ttyUSB1", kByPath + std::string(254 - kByPath.size(), 'p'), true},
                    NameRow{"Path255", "ttyUSB1", kByPath + std::string(255 - kByPath.size(), 'p'), false}),
    [](const auto& info) { return std::string(info.param.case_name); });

TEST_F(SerialDiscovery, AppendsToAListThatHoldsRecords) {
  auto& usb = Add(SerialPortKind::kUsbSerial, "ttyUSB0");
  ASSERT_EQ(CSerialMacOSX::FindReadySerialPorts(&list_), 1);
  auto& acm = Add(SerialPortKind::kCdcAcm, "ttyACM0");

  // Only the records made in this call are counted.
  EXPECT_EQ(CSerialMacOSX::FindReadySerialPorts(&list_), 2);
  const auto records = Records(list_);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], ListingOf(usb));
  std::vector<Listed> appended(records.begin() + 1, records.end());
  std::sort(appended.begin(), appended.end(), [](auto& a, auto& b) { return a.name < b.name; });
  EXPECT_EQ(appended, (std::vector<Listed>{ListingOf(acm), ListingOf(usb)}));
}

// Memory for one more record cannot be had: that port is left out, the
// others are listed, and a null list is made by the next port that fits.
class MemoryFailsFor : public SerialDiscovery, public testing::WithParamInterface<int> {};

TEST_P(MemoryFailsFor, LeavesOutThatPortOnly) {
  std::vector<EmulatedSerialPort*> ports;
  for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyUSB2"}) ports.push_back(&Add(SerialPortKind::kUsbSerial, name));
  std::sort(ports.begin(), ports.end(), [](auto* a, auto* b) { return a->syspath() < b->syspath(); });

  const int failing = GetParam();
  platform::testing::FailNthAllocation(failing);
  EXPECT_EQ(CSerialMacOSX::FindReadySerialPorts(&list_), 2);
  platform::testing::FailNthAllocation(0);

  std::vector<Listed> expected;
  for (int i = 0; i < 3; ++i) {
    if (i + 1 != failing) expected.push_back(ListingOf(*ports[i]));
  }
  EXPECT_EQ(Records(list_), expected);
}

INSTANTIATE_TEST_SUITE_P(Ports, MemoryFailsFor, testing::Values(1, 2, 3),
                         [](const auto& info) { return "Port" + std::to_string(info.param); });

}  // namespace
