// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceList.h"

#include "DeviceCatalog.h"
#include "Discovery.h"
#include "DeviceUri.h"
#include "LineSettings.h"
#include "LocalizedText.h"

namespace printer {
namespace {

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
    return "MFG:Unknown;MDL:Serial port " + send::DeviceIdValue(entry.ttyName) + ";";
  return send::UsbDeviceId(entry);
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
