// SPDX-License-Identifier: GPL-3.0-or-later
// The labels of cutters found together: one of a kind keeps its label; two
// with the same one are told apart by serial number, else by USB port; and
// which of them is the chosen one.
#include "KnownUSBDevices.h"
#include "ShownText.h"
#include "USBPortPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A cutter as discovery lists it: the port path whole, the location where
// it can hold the path.
USBDeviceInfoRecord Roland(const char* name, const char* serial, const char* port) {
  USBDeviceInfoRecord record = kKnownUSBDevices[0].record;
  std::strcpy(record.deviceName, name);
  std::strcpy(record.serialNumber, serial);
  std::strcpy(record.portPath, port);
  UInt32 location = 0;
  if (port[0] != '\0' && !USBLocationFromPortPath(port, &location)) location = 0x01000000 | 0x3F;
  record.locationID = location;
  return record;
}

USBDeviceInfoRecord Summa(const char* name) {
  USBDeviceInfoRecord record = kKnownUSBDevices[1].record;
  std::strcpy(record.deviceName, name);
  return record;
}

struct LabelCase {
  const char* name;
  std::vector<USBDeviceInfoRecord> devices;
  std::vector<std::string> labels;
};

const LabelCase kLabels[] = {
    {"OneOfAKind", {Roland("GS-24", "RX-100", "1-2"), Summa("D60")}, {"Roland-GS-24", "Summa Cut-D60"}},
    {"SameModelOtherNames", {Roland("GS-24", "", "1-2"), Roland("GX-24", "", "1-3")}, {"Roland-GS-24", "Roland-GX-24"}},
    {"BySerialNumber",
     {Roland("GS-24", "RX-100", "1-2"), Roland("GS-24", "RX-200", "1-3")},
     {"Roland-GS-24 (serial number RX-100)", "Roland-GS-24 (serial number RX-200)"}},
    {"ByPortWithoutSerialNumbers",
     {Roland("GS-24", "", "1-2"), Roland("GS-24", "", "1-3.4")},
     {"Roland-GS-24 (USB port 1-2)", "Roland-GS-24 (USB port 1-3.4)"}},
    {"ByPortWhenTheSerialNumberIsShared",
     {Roland("GS-24", "0000", "1-2"), Roland("GS-24", "0000", "2-1")},
     {"Roland-GS-24 (USB port 1-2)", "Roland-GS-24 (USB port 2-1)"}},
    {"OneWithOneWithout",
     {Roland("GS-24", "RX-100", "1-2"), Roland("GS-24", "", "1-3"), Summa("D60")},
     {"Roland-GS-24 (serial number RX-100)", "Roland-GS-24 (USB port 1-3)", "Summa Cut-D60"}},
    {"ByPortAboveFifteen",
     {Roland("GS-24", "", "1-16"), Roland("GS-24", "", "1-17"), Roland("GS-24", "", "3-2.200")},
     {"Roland-GS-24 (USB port 1-16)", "Roland-GS-24 (USB port 1-17)", "Roland-GS-24 (USB port 3-2.200)"}},
    {"NothingToTellThemBy", {Roland("GS-24", "", ""), Roland("GS-24", "", "")}, {"Roland-GS-24", "Roland-GS-24"}},
    // The device's own strings reach the menu, the status line, a terminal
    // and a log: their controls are written out.
    {"ControlsInTheNameAndSerialNumber",
     {Roland("GS\x1B]0;x\x07",
             "R\xE2\x80\xAE"
             "1",
             "1-2"),
      Roland("GS\x1B]0;x\x07", "R\x1B[2J", "1-3")},
     {"Roland-GS\\x1B]0;x\\x07 (serial number R\\u202E1)", "Roland-GS\\x1B]0;x\\x07 (serial number R\\x1B[2J)"}},
    // Told apart by the serial numbers as the devices give them, though
    // both are shown alike.
    {"SerialNumbersThatLookAlike",
     {Roland("GS-24", "R\\x01", "1-2"), Roland("GS-24", "R\x01", "1-3")},
     {"Roland-GS-24 (serial number R\\x01)", "Roland-GS-24 (serial number R\\x01)"}},
};

TEST(DistinctUSBDeviceLabel, TellsApartOnlyWhatLooksTheSame) {
  for (const LabelCase& c : kLabels) {
    std::vector<std::string> labels;
    for (SInt16 i = 0; i < SInt16(c.devices.size()); ++i) {
      char label[256];
      BuildDistinctUSBDeviceLabel(c.devices.data(), SInt16(c.devices.size()), i, label);
      labels.push_back(label);
    }
    EXPECT_EQ(labels, c.labels) << c.name;
  }
}

// The longest name and serial number still fit the label, cut at its end.
TEST(DistinctUSBDeviceLabel, ALongNameAndSerialNumberStayInTheLabel) {
  USBDeviceInfoRecord devices[2] = {Roland("", "", "1-2"), Roland("", "", "1-3")};
  for (USBDeviceInfoRecord& device : devices) {
    std::memset(device.deviceName, 'n', sizeof device.deviceName - 1);
    std::memset(device.serialNumber, 's', sizeof device.serialNumber - 1);
  }
  devices[1].serialNumber[0] = 't';
  char label[256];
  BuildDistinctUSBDeviceLabel(devices, 2, 0, label);
  EXPECT_LT(std::strlen(label), 256u);
  EXPECT_NE(std::string(label).find("(serial number sss"), std::string::npos);
}

// A name whose written-out controls fill the label: it is cut at 255 bytes
// before a character, never inside one.
TEST(DistinctUSBDeviceLabel, ANameWrittenOutLongIsCutBeforeACharacter) {
  USBDeviceInfoRecord device = Roland("", "", "1-2");
  // "Roland-" and 60 controls (\x1B each) take 247 bytes; the third euro
  // sign would end at byte 256.
  std::string name(60, '\x1B');
  for (int i = 0; i < 22; ++i) name += "\xE2\x82\xAC";
  std::memcpy(device.deviceName, name.data(), name.size());
  char label[256];
  BuildUSBDeviceLabel(device, label);
  const std::string shown = label;
  EXPECT_EQ(shown.size(), 253u);
  EXPECT_EQ(ShownText(shown), shown) << "valid UTF-8 with nothing left to write out";
  EXPECT_EQ(shown.substr(shown.size() - 6), "\xE2\x82\xAC\xE2\x82\xAC");
}

// A port path as the kernel names the place; the location holds only
// ports of one nibble, six deep.
TEST(USBPortPath, WholePathsAreKeptAndOnlyNibblePathsHaveALocation) {
  struct Case {
    const char* path;
    bool isPath;
    UInt32 location;  // 0: none
  };
  const Case cases[] = {
      {"1-2", true, 0x01200000},
      {"2-1.4.2", true, 0x02142000},
      {"255-15.15.15.15.15.15", true, 0xFFFFFFFF},
      {"1-16", true, 0},
      {"1-2.255", true, 0},
      {"1-1.1.1.1.1.1.1", true, 0},
      {"1-1.1.1.1.1.1.1.1", false, 0},
      {"1-256", false, 0},
      {"256-1", false, 0},
      {"0-1", false, 0},
      {"1-0", false, 0},
      {"1-02", false, 0},
      {"1-", false, 0},
      {"1-2.", false, 0},
      {"-2", false, 0},
      {"1-2:1.0", false, 0},
      {"usb1", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bool(IsUSBPortPath(c.path)), c.isPath) << c.path;
    UInt32 location = 0;
    EXPECT_EQ(bool(USBLocationFromPortPath(c.path, &location)), c.location != 0) << c.path;
    EXPECT_EQ(location, c.location) << c.path;
  }
}

// Which listed cutter is the chosen one: a serial number names it in any
// port, unless another cutter of the model gives it too, now or once; then
// the port path, whole, must be the same as well.
TEST(ChosenCutter, IsFoundByItsNumberOrByItsPlaceWhenTheNumberIsShared) {
  USBDeviceInfoRecord sharedOnce = Roland("GS-24", "000000", "1-16");
  sharedOnce.serialNumberShared = true;
  struct Case {
    const char* name;
    USBDeviceInfoRecord chosen;
    std::vector<USBDeviceInfoRecord> listed;
    std::vector<bool> found;
  };
  const Case cases[] = {
      {"OwnNumberInAnotherPort", Roland("GS-24", "GS-1", "1-2"), {Roland("GS-24", "GS-1", "1-5")}, {true}},
      {"OtherNumber", Roland("GS-24", "GS-1", "1-2"), {Roland("GS-24", "GS-2", "1-2")}, {false}},
      {"SharedNowByPlace",
       Roland("GS-24", "000000", "1-16"),
       {Roland("GS-24", "000000", "1-17"), Roland("GS-24", "000000", "1-16")},
       {false, true}},
      {"SharedOnceTheOtherAlone", sharedOnce, {Roland("GS-24", "000000", "1-17")}, {false}},
      {"SharedOnceByPlace",
       sharedOnce,
       {Roland("GS-24", "000000", "1-17"), Roland("GS-24", "000000", "1-16")},
       {false, true}},
      {"NoNumberByWholePlace",
       Roland("GS-24", "", "1-16"),
       {Roland("GS-24", "", "1-17"), Roland("GS-24", "", "1-16")},
       {false, true}},
      {"OtherModel", Roland("GS-24", "GS-1", "1-2"), {Summa("GS-1")}, {false}},
  };
  for (const Case& c : cases) {
    std::vector<bool> found;
    for (const USBDeviceInfoRecord& listed : c.listed)
      found.push_back(IsChosenCutter(c.chosen, listed, c.listed.data(), SInt16(c.listed.size())));
    EXPECT_EQ(found, c.found) << c.name;
  }
}

}  // namespace
