// SPDX-License-Identifier: GPL-3.0-or-later
#include "Discovery.h"

#include "KnownUSBDevices.h"
#include "LineSettings.h"

#include <cstring>

namespace backend {
namespace {

// A quoted field may hold neither a quote nor a backslash nor a control
// character; a device ID value no ':' or ';' either. Device strings come
// from the device itself.
std::string Clean(const std::string& text, const char* alsoDrop = "") {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\' || std::strchr(alsoDrop, c)) continue;
    out += c;
  }
  return out;
}

std::string Quoted(const std::string& text) { return "\"" + Clean(text) + "\""; }

}  // namespace

std::string DiscoveryLine(const send::CatalogEntry& entry) {
  if (entry.kind == send::CatalogEntry::Kind::kNetwork) {
    const std::string model = entry.makeAndModel.empty() ? "Unknown" : entry.makeAndModel;
    std::string deviceId;
    if (!entry.makeAndModel.empty()) deviceId = "MDL:" + Clean(entry.makeAndModel, ":;") + ";";
    return "network " + entry.Uri(send::kDefaultLineSettings) + " " + Quoted(model) + " " +
           Quoted(entry.label + " (" + send::NetworkHostPort(entry.host, entry.port) + ")") + " " + Quoted(deviceId) +
           " \"\"";
  }
  if (entry.kind == send::CatalogEntry::Kind::kSerial) {
    return "serial " + entry.Uri(send::kDefaultLineSettings) + " \"Unknown\" " +
           Quoted("Serial port " + entry.ttyName + " (" + send::DescribeLineSettings(send::kDefaultLineSettings) +
                  ")") +
           " \"\" \"\"";
  }
  const USBDeviceInfoRecord& record = entry.usbRecord;
  const KnownUSBDevice* row = FindKnownUSBDevice(record.vendorID, record.productID);
  const std::string make = row != nullptr ? row->make : "Unknown";
  const std::string model(record.deviceName, strnlen(record.deviceName, sizeof record.deviceName - 1));
  std::string deviceId = "MFG:" + Clean(make, ":;") + ";";
  if (!model.empty()) deviceId += "MDL:" + Clean(model, ":;") + ";";
  if (!entry.serialNumber.empty()) deviceId += "SN:" + Clean(entry.serialNumber, ":;") + ";";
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
