// SPDX-License-Identifier: GPL-3.0-or-later
#include "Discovery.h"

#include "KnownUSBDevices.h"
#include "LineSettings.h"
#include "LineWords.h"
#include "LocalizedText.h"
#include "ShownText.h"

#include <cstring>

namespace backend {
namespace {

// A field in double quotes, as the print server reads it back: a quote or a
// backslash in it is escaped with a backslash (so the backslash of a
// written-out control stays), and no control can end the line.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : ShownText(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string DiscoveryLine(const send::CatalogEntry& entry) {
  if (entry.kind == send::CatalogEntry::Kind::kNetwork) {
    const std::string model = entry.makeAndModel.empty() ? "Unknown" : entry.makeAndModel;
    std::string deviceId;
    if (!entry.makeAndModel.empty()) deviceId = "MDL:" + send::DeviceIdValue(entry.makeAndModel) + ";";
    return "network " + entry.Uri(send::kDefaultLineSettings) + " " + Quoted(model) + " " +
           Quoted(entry.label + " (" + send::NetworkHostPort(entry.host, entry.port) + ")") + " " + Quoted(deviceId) +
           " \"\"";
  }
  if (entry.kind == send::CatalogEntry::Kind::kSerial) {
    // The line in the status line's words, in the user's language.
    char line[256];
    DescribeSerialLine(send::kDefaultLineSettings, line, sizeof line);
    return "serial " + entry.Uri(send::kDefaultLineSettings) + " \"Unknown\" " +
           Quoted(LocalizedText("Backend", "Serial port ") + entry.ttyName + " (" + line + ")") + " \"\" \"\"";
  }
  const USBDeviceInfoRecord& record = entry.usbRecord;
  const KnownUSBDevice* row = FindKnownUSBDevice(record.vendorID, record.productID);
  const std::string make = row != nullptr ? row->make : "Unknown";
  const std::string model(record.deviceName, strnlen(record.deviceName, sizeof record.deviceName - 1));
  const std::string deviceId = send::UsbDeviceId(entry);
  const std::string where = entry.portPath.empty() ? "USB" : "USB " + entry.portPath;
  return "direct " + entry.Uri(send::kDefaultLineSettings) + " " + Quoted(model.empty() ? make : make + " " + model) +
         " " + Quoted(entry.label + " (" + where + ")") + " " + Quoted(deviceId) + " \"\"";
}

std::string DiscoveryLines(const std::vector<send::CatalogEntry>& entries) {
  std::string lines;
  for (const send::CatalogEntry& entry : entries) lines += DiscoveryLine(entry) + "\n";
  return lines;
}

}  // namespace backend
