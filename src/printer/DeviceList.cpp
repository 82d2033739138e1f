// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceList.h"

#include "DeviceCatalog.h"
#include "Discovery.h"
#include "DeviceUri.h"
#include "KnownUSBDevices.h"
#include "LineSettings.h"
#include "LocalizedText.h"
#include "ShownText.h"

#include <cstring>

namespace printer {
namespace {

// Text from a device for a device ID: shown by the rule for text from
// outside, and without the ID's own ':' and ';'.
std::string Clean(const std::string& text) {
  std::string out;
  for (char c : ShownText(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == ':' || c == ';') continue;
    out += c;
  }
  return out;
}

// The line settings in the status line's words, in `language` (nullptr: the
// program's own).
std::string LineWordsIn(const SerialPortInfoRecord& settings, const char* language) {
  std::string words;
  for (LineSettingKind kind :
       {kBaudRateSetting, kDataBitsSetting, kParitySetting, kStopBitsSetting, kHandshakeSetting}) {
    const LineSettingKindInfo& info = LineSettingKindOf(kind);
    const LineSettingRow* row = LineSettingInEffect(kind, settings.*info.field);
    if (row == nullptr) row = FindLineSetting(kind, info.startItem);
    if (!words.empty()) words += ", ";
    words += LocalizedTextIn(language, "LineWords", row->words);
  }
  return words;
}

std::string DeviceIdOf(const send::CatalogEntry& entry) {
  if (entry.kind == send::CatalogEntry::Kind::kSerial)
    return "MFG:Unknown;MDL:Serial port " + Clean(entry.ttyName) + ";";
  const USBDeviceInfoRecord& record = entry.usbRecord;
  const KnownUSBDevice* row = FindKnownUSBDevice(record.vendorID, record.productID);
  const std::string make = row != nullptr ? row->make : "Unknown";
  const std::string model(record.deviceName, strnlen(record.deviceName, sizeof record.deviceName - 1));
  std::string id = "MFG:" + Clean(make) + ";";
  if (!model.empty()) id += "MDL:" + Clean(model) + ";";
  if (!entry.serialNumber.empty()) id += "SN:" + Clean(entry.serialNumber) + ";";
  return id;
}

}  // namespace

struct DeviceSnapshot::Entries {
  std::vector<send::CatalogEntry> list;
};

DeviceSnapshot::DeviceSnapshot() : entries_(std::make_unique<Entries>()) {
  entries_->list = Discover();
  for (const send::CatalogEntry& entry : entries_->list) {
    FoundDevice found;
    found.usb = entry.kind == send::CatalogEntry::Kind::kUsb;
    found.label = entry.label;
    found.uri = entry.Uri(send::kDefaultLineSettings);
    found.deviceId = DeviceIdOf(entry);
    found.info = found.usb ? entry.label + (entry.portPath.empty() ? " (USB)" : " (USB " + entry.portPath + ")")
                           : LocalizedText("CutterDevices", "Serial port ") + entry.ttyName + " (" +
                                 LineWordsIn(send::kDefaultLineSettings, nullptr) + ")";
    devices_.push_back(std::move(found));
  }
}

DeviceSnapshot::~DeviceSnapshot() = default;

std::string DeviceSnapshot::Describe(const std::string& uri, const char* language) {
  std::string error;
  const auto address = send::ParseDeviceUri(uri, error);
  if (!address) return {};
  auto say = [&](const char* text) { return std::string(LocalizedTextIn(language, "CutterDevices", text)); };
  if (address->kind == send::DeviceAddress::Kind::kUsb) return say(LocalizableText("CutterDevices", "USB cutter"));
  if (address->kind == send::DeviceAddress::Kind::kNetwork)
    return say(LocalizableText("CutterDevices", "Network cutter ")) +
           send::NetworkHostPort(address->host, address->port);
  return say(LocalizableText("CutterDevices", "Serial port ")) + address->serialPort + ": " +
         LineWordsIn(address->hasLineSettings ? address->line : send::kDefaultLineSettings, language);
}

bool DeviceSnapshot::IsOurs(const std::string& uri) {
  std::string error;
  return send::ParseDeviceUri(uri, error).has_value();
}

DeviceSnapshot::Presence DeviceSnapshot::Find(const std::string& uri) const {
  std::string error;
  const auto address = send::ParseDeviceUri(uri, error);
  // A network cutter is not listed by discovery: its job says when it
  // cannot be reached.
  if (!address || address->kind == send::DeviceAddress::Kind::kNetwork) return Presence::kNotOurs;
  if (send::FindByAddress(entries_->list, *address)) return Presence::kAttached;
  return address->kind == send::DeviceAddress::Kind::kUsb ? Presence::kAbsentCutter : Presence::kAbsentSerialPort;
}

}  // namespace printer
