// SPDX-License-Identifier: GPL-3.0-or-later
// Discovery of the attached supported cutters against emulated devices.
#include "CUSBMacOSX.h"
#include "emulated_usb.h"
#include "toolbox/testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using support::EmulatedUsb;
using support::RolandCutter;
using support::SummaCutter;
using support::UsbDeviceModel;

// Copies the records out of the handle's block, so the result stays usable after the test disposes
// of the handle. A null handle gives an empty vector. The division drops a partial record at the
// end, so the remainder is checked separately.
std::vector<USBDeviceInfoRecord> Entries(Handle list) {
  std::vector<USBDeviceInfoRecord> entries;
  if (!list) return entries;
  const Size count = GetHandleSize(list) / Size(sizeof(USBDeviceInfoRecord));
  EXPECT_EQ(GetHandleSize(list) % Size(sizeof(USBDeviceInfoRecord)), 0);
  entries.resize(size_t(count));
  std::memcpy(entries.data(), *list, size_t(count) * sizeof(USBDeviceInfoRecord));
  return entries;
}

UsbDeviceModel Named(UsbDeviceModel model, const char* name) {
  model.productName = name;
  return model;
}

TEST(FindReadyUSBPorts, NoSupportedDeviceLeavesTheHandleNull) {
  EmulatedUsb usb;
  // Starts from a supported cutter and changes only the two ids, so nothing else about the model
  // can be why it is left out.
  UsbDeviceModel mouse = RolandCutter();
  mouse.vendor = 0x046D;
  mouse.product = 0xC077;
  usb.Add(mouse);
  Handle list = nullptr;
  EXPECT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 0);
  EXPECT_EQ(list, nullptr);
}

TEST(FindReadyUSBPorts, ListsBothModelsInRegistryOrderWithTheirRows) {
  EmulatedUsb usb;
  // The Summa is attached first although its ids are row 1 of the supported table, so the expected
  // order below shows that the list follows the order of attachment and not the order of the rows.
  usb.Add(Named(SummaCutter(), "Summa D60"));
  usb.Add(Named(RolandCutter(), "Test Cutter"));
  usb.Add(Named(RolandCutter(), "Second Cutter"));
  Handle list = nullptr;
  ASSERT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 3);
  auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 3u);
  struct Expected {
    UInt8 interfaceClass;
    UInt16 vendor, product;
    const char* name;
  };
  const Expected expected[] = {
      {255, 2463, 256, "Summa D60"}, {7, 2933, 770, "Test Cutter"}, {7, 2933, 770, "Second Cutter"}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].interfaceClass, expected[i].interfaceClass) << i;
    EXPECT_EQ(entries[i].vendorID, expected[i].vendor) << i;
    EXPECT_EQ(entries[i].productID, expected[i].product) << i;
    EXPECT_STREQ(entries[i].deviceName, expected[i].name) << i;
  }
  DisposeHandle(list);
}

// Two cutters of one model differ only in where they are attached; each
// entry keeps its own location (bus 1 in the top byte, the root hub's port
// in the nibble below).
TEST(FindReadyUSBPorts, EachEntryKeepsTheLocationOfItsDevice) {
  EmulatedUsb usb;
  const support::EmulatedCutter& first = usb.Add(RolandCutter());
  const support::EmulatedCutter& second = usb.Add(RolandCutter());
  // The port must fit one nibble: port 3 gives 0x01300000, but 16 << 20 is 0x01000000, which would
  // run into the bus byte and vanish in the OR.
  ASSERT_LT(second.port(), 16u);
  Handle list = nullptr;
  ASSERT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 2);
  auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].locationID, 0x01000000u | first.port() << 20);
  EXPECT_EQ(entries[1].locationID, 0x01000000u | second.port() << 20);
  DisposeHandle(list);
}

// A hub of many ports: the port path is kept whole where the location
// cannot hold it, and a serial number that two cutters of one model give is
// marked as shared on both (a third cutter's own number, or the same number
// on another model, is not).
TEST(FindReadyUSBPorts, EachEntryKeepsItsWholePortPathAndWhetherItsNumberIsShared) {
  EmulatedUsb usb;
  UsbDeviceModel same = RolandCutter();
  same.serialNumber = "000000";
  UsbDeviceModel own = RolandCutter();
  own.serialNumber = "GS-7";
  UsbDeviceModel other = SummaCutter();
  other.serialNumber = "000000";
  usb.AddAtPort(same, 16);
  usb.AddAtPort(same, 2);
  usb.AddAtPort(own, 255);
  usb.AddAtPort(other, 17);
  Handle list = nullptr;
  ASSERT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 4);
  auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 4u);
  std::map<std::string, bool> shared;
  for (const USBDeviceInfoRecord& entry : entries) shared[entry.portPath] = entry.serialNumberShared;
  EXPECT_EQ(shared, (std::map<std::string, bool>{{"1-16", true}, {"1-2", true}, {"1-255", false}, {"1-17", false}}));
  DisposeHandle(list);
}

// The serial number names a cutter wherever it is plugged in; one that has
// none, or one too long for the record to keep whole, is kept as empty.
TEST(FindReadyUSBPorts, EachEntryKeepsTheSerialNumberOfItsDevice) {
  EmulatedUsb usb;
  const std::string tooLong(64, 'S');
  UsbDeviceModel numbered = RolandCutter();
  numbered.serialNumber = "GS24-0042";
  UsbDeviceModel overlong = SummaCutter();
  overlong.serialNumber = tooLong;
  usb.Add(numbered);
  usb.Add(RolandCutter());
  usb.Add(overlong);
  Handle list = nullptr;
  ASSERT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 3);
  auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_STREQ(entries[0].serialNumber, "GS24-0042");
  EXPECT_STREQ(entries[1].serialNumber, "");
  EXPECT_STREQ(entries[2].serialNumber, "");
  DisposeHandle(list);
}

TEST(FindReadyUSBPorts, OneRowsVendorWithTheOtherRowsProductIsNotListed) {
  EmulatedUsb usb;
  // Each device carries a vendor and a product that are both known, only not together. A search
  // that tested the two ids independently would list them.
  UsbDeviceModel crossed = RolandCutter();
  crossed.product = 256;  // vendor 2933 of row 0, product of row 1
  usb.Add(crossed);
  UsbDeviceModel crossedBack = SummaCutter();
  crossedBack.product = 770;
  usb.Add(crossedBack);
  Handle list = nullptr;
  EXPECT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 0);
  EXPECT_EQ(list, nullptr);
}

TEST(FindReadyUSBPorts, AppendsToAHandleThatHoldsEntriesAndCountsThemAll) {
  EmulatedUsb usb;
  usb.Add(RolandCutter());
  // The handle starts with room for exactly one record, filled in below, so a result of 2 is one
  // earlier entry plus one found device.
  Handle list = NewHandle(sizeof(USBDeviceInfoRecord));
  ASSERT_NE(list, nullptr);
  USBDeviceInfoRecord earlier{1, 2, 3, "earlier", 0};
  std::memcpy(*list, &earlier, sizeof earlier);
  ASSERT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 2);
  auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 2u);
  // The earlier record must come through the growth of the handle unchanged and stay in front of
  // the new one.
  EXPECT_STREQ(entries[0].deviceName, "earlier");
  EXPECT_EQ(entries[0].vendorID, 2);
  EXPECT_EQ(entries[1].vendorID, 2933);
  EXPECT_STREQ(entries[1].deviceName, "Test Cutter");
  DisposeHandle(list);
}

TEST(FindReadyUSBPorts, DeviceLeftOutWhenTheListCannotGrow) {
  EmulatedUsb usb;
  usb.Add(Named(RolandCutter(), "first"));
  usb.Add(Named(RolandCutter(), "second"));
  usb.Add(Named(SummaCutter(), "third"));
  platform::testing::FailNthAllocation(2);  // the growth for the second device
  // Starting from null, the first device takes allocation 1 and the second device's growth is the
  // one that fails. The third device is still appended, so a failure costs one entry and does not
  // end the search.
  Handle list = nullptr;
  EXPECT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 2);
  platform::testing::FailNthAllocation(0);
  auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries[0].deviceName, "first");
  EXPECT_STREQ(entries[1].deviceName, "third");
  DisposeHandle(list);
}

TEST(FindReadyUSBPorts, FailedFirstAllocationLeavesTheVariableNull) {
  EmulatedUsb usb;
  usb.Add(RolandCutter());
  platform::testing::FailNthAllocation(1);
  Handle list = nullptr;
  // With its only entry lost, the search reports 0, the same result as when no cutter is attached.
  EXPECT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 0);
  platform::testing::FailNthAllocation(0);
  EXPECT_EQ(list, nullptr);
}

TEST(FindReadyUSBPorts, DeviceWithoutProductStringHasAnEmptyName) {
  EmulatedUsb usb;
  UsbDeviceModel model = SummaCutter();
  // This removes the string altogether instead of making it empty. The device must still be
  // counted and listed.
  model.productName.reset();
  usb.Add(model);
  Handle list = nullptr;
  ASSERT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 1);
  auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_STREQ(entries[0].deviceName, "");
  DisposeHandle(list);
}

TEST(FindReadyUSBPorts, LongProductNameIsCutToFitTheRecord) {
  EmulatedUsb usb;
  // The 200 characters are more than the record keeps: 127 remain, which with the terminator take
  // 128 bytes.
  const std::string longName(200, 'n');
  usb.Add(Named(RolandCutter(), longName.c_str()));
  Handle list = nullptr;
  ASSERT_EQ(CUSBMacOSX::FindReadyUSBPorts(&list), 1);
  auto entries = Entries(list);
  // The string is built up to the first null byte, so this also shows that the cut name is
  // terminated.
  EXPECT_EQ(std::string(entries[0].deviceName), longName.substr(0, 127));
  DisposeHandle(list);
}

}  // namespace
