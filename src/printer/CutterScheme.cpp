// SPDX-License-Identifier: GPL-3.0-or-later
#include "CutterScheme.h"

#include "DeviceList.h"
#include "LocalizedText.h"

#include <pappl/pappl.h>

namespace printer {
namespace {

bool ListDevices(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*) {
  const DeviceSnapshot snapshot;
  for (const FoundDevice& device : snapshot.devices())
    if (cb(device.info.c_str(), device.uri.c_str(), device.deviceId.c_str(), data)) return true;
  return false;
}

bool OpenDevice(pappl_device_t* device, const char* uri, const char*) {
  if (DeviceSnapshot::IsOurs(uri)) return true;
  papplDeviceError(device, LocalizedText("CutterJobs", "Bad device URI: %s"), uri);
  return false;
}

void CloseDevice(pappl_device_t*) {}

ssize_t ReadDevice(pappl_device_t*, void*, size_t) { return 0; }

ssize_t WriteDevice(pappl_device_t* device, const void*, size_t) {
  papplDeviceError(device, "%s", LocalizedText("CutterJobs", "Jobs go to a cutter through the send loop only."));
  return -1;
}

pappl_preason_t DeviceStatus(pappl_device_t*) { return PAPPL_PREASON_NONE; }

char* DeviceId(pappl_device_t*, char* buffer, size_t size) {
  if (size > 0) buffer[0] = '\0';
  return buffer;
}

}  // namespace

void AddCutterScheme() {
  // PAPPL adds its own schemes (socket among them) on first use only when
  // none is there yet: asked about one first, it adds them before ours.
  papplDeviceIsSupported("socket://localhost");
  papplDeviceAddScheme(kSchemeName, PAPPL_DEVTYPE_CUSTOM_LOCAL, ListDevices, OpenDevice, CloseDevice, ReadDevice,
                       WriteDevice, DeviceStatus, DeviceId);
}

}  // namespace printer
