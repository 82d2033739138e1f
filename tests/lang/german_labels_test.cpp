// SPDX-License-Identifier: GPL-3.0-or-later
// The cutters' labels in a German session: the words that tell two cutters
// of one model apart are German; the names and numbers the cutters give stay.
#include "KnownUSBDevices.h"
#include "USBPortPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

USBDeviceInfoRecord Roland(const char* serial, const char* port) {
  USBDeviceInfoRecord record = kKnownUSBDevices[0].record;
  std::strcpy(record.deviceName, "GS-24");
  std::strcpy(record.serialNumber, serial);
  std::strcpy(record.portPath, port);
  UInt32 location = 0;
  if (!USBLocationFromPortPath(port, &location)) location = 0;
  record.locationID = location;
  return record;
}

std::vector<std::string> Labels(const std::vector<USBDeviceInfoRecord>& devices) {
  std::vector<std::string> labels;
  for (SInt16 i = 0; i < SInt16(devices.size()); ++i) {
    char label[256];
    BuildDistinctUSBDeviceLabel(devices.data(), SInt16(devices.size()), i, label);
    labels.emplace_back(label);
  }
  return labels;
}

TEST(GermanLabels, TwoCuttersOfOneModelAreToldApartInGerman) {
  // The language is chosen at the first text, so before any label is made.
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LANGUAGE", "de", 1);
  EXPECT_EQ(Labels({Roland("RX-100", "1-2"), Roland("RX-200", "1-3")}),
            (std::vector<std::string>{"Roland-GS-24 (Seriennummer RX-100)", "Roland-GS-24 (Seriennummer RX-200)"}));
  EXPECT_EQ(Labels({Roland("0000", "1-2"), Roland("0000", "2-1.4")}),
            (std::vector<std::string>{"Roland-GS-24 (USB-Anschluss 1-2)", "Roland-GS-24 (USB-Anschluss 2-1.4)"}));
}

}  // namespace
