// SPDX-License-Identifier: GPL-3.0-or-later
#include "CutterWatch.h"

#include "AddedDevices.h"
#include "CutterDriver.h"
#include "DeviceList.h"
#include "LocalizedText.h"
#include "PrinterStates.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace printer {
namespace {

struct Watch {
  pappl_system_t* system;
  WatchSettings settings;
  std::chrono::seconds interval;
  std::set<std::string> refused;  // URIs whose printer could not be made, told once
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;
};

// The settings live as long as the system runs.
Watch* sWatch = nullptr;

void Announce(pappl_printer_t* printer) {
  if (!sWatch) return;
  char path[256];
  papplPrinterGetPath(printer, nullptr, path, sizeof path);
  // The IPP resource is /ipp/print/ plus the name as the web path has it.
  std::printf("printer %s %s/ipp/print%s\n", papplPrinterGetName(printer), sWatch->settings.uriBase.c_str(), path);
  std::fflush(stdout);
}

void MakePrinter(Watch& watch, const std::string& name, const std::string& uri, const std::string& deviceId) {
  if (papplSystemFindPrinter(watch.system, nullptr, 0, uri.c_str())) return;
  pappl_printer_t* printer =
      papplPrinterCreate(watch.system, 0, name.c_str(), kDriverName, deviceId.c_str(), uri.c_str());
  if (!printer) {
    if (watch.refused.insert(uri).second)
      papplLog(watch.system, PAPPL_LOGLEVEL_ERROR, LocalizedText("CutterJobs", "Cannot make a printer \"%s\" for %s."),
               name.c_str(), uri.c_str());
    return;
  }
  // A bounded history of outcomes; the jobs' files go once they ended.
  papplPrinterSetMaxCompletedJobs(printer, 100);
  papplPrinterSetMaxPreservedJobs(printer, 0);
  papplLog(watch.system, PAPPL_LOGLEVEL_INFO, LocalizedText("CutterJobs", "Printer \"%s\" for %s."), name.c_str(),
           uri.c_str());
  Announce(printer);
}

void MarkPresence(pappl_printer_t* printer, void* data) {
  const auto& snapshot = *static_cast<const DeviceSnapshot*>(data);
  const int id = papplPrinterGetID(printer);
  PrinterNote note = PrinterStates::Of().Get(id);
  bool changed = false;
  if (note.holdsPart && papplPrinterGetState(printer) != IPP_PSTATE_STOPPED) {
    // Resumed by somebody who cleared the cutter.
    note.holdsPart = false;
    note.why.clear();
    papplPrinterSetReasons(printer, PAPPL_PREASON_NONE, PAPPL_PREASON_OTHER);
    changed = true;
  }
  const char* uri = papplPrinterGetDeviceURI(printer);
  const DeviceSnapshot::Presence presence = snapshot.Find(uri ? uri : "");
  if (presence != DeviceSnapshot::Presence::kNotOurs) {
    const bool present = presence == DeviceSnapshot::Presence::kAttached;
    if (!present && !note.absent) {
      note.absent = true;
      note.why = presence == DeviceSnapshot::Presence::kAbsentCutter
                     ? LocalizedText("CutterJobs", "The cutter is not attached.")
                     : LocalizedText("CutterJobs", "The serial port is not attached.");
      papplPrinterSetReasons(printer, PAPPL_PREASON_OFFLINE, PAPPL_PREASON_NONE);
      papplLogPrinter(printer, PAPPL_LOGLEVEL_WARN, "%s", note.why.c_str());
      changed = true;
    } else if (present && note.absent) {
      note.absent = false;
      if (!note.holdsPart) note.why.clear();
      papplPrinterSetReasons(printer, PAPPL_PREASON_NONE, PAPPL_PREASON_OFFLINE);
      papplLogPrinter(printer, PAPPL_LOGLEVEL_INFO, "%s", LocalizedText("CutterJobs", "The device is attached again."));
      changed = true;
    }
  }
  if (changed) PrinterStates::Of().Set(id, note);
}

// A serial port whose line was changed after its printer was made: the
// printer keeps the URI it was made with, the file has the new one.
bool HasChangedLine(pappl_system_t* system, const AddedDevice& added) {
  struct Look {
    const AddedDevice& added;
    bool found = false;
  } look{added};
  papplSystemIteratePrinters(
      system,
      [](pappl_printer_t* printer, void* data) {
        auto& look = *static_cast<Look*>(data);
        const char* uri = papplPrinterGetDeviceURI(printer);
        if (look.added.name == papplPrinterGetName(printer) && SameSerialPort(uri ? uri : "", look.added.uri))
          look.found = true;
      },
      &look);
  return look.found;
}

void Rescan(Watch& watch) {
  pappl_system_t* system = watch.system;
  const DeviceSnapshot snapshot;
  for (const AddedDevice& added : ReadAddedDevices(watch.settings.stateDir))
    if (!HasChangedLine(system, added)) MakePrinter(watch, added.name, added.uri, "");
  for (const FoundDevice& device : snapshot.devices())
    if (device.usb) MakePrinter(watch, device.label, device.uri, device.deviceId);
  papplSystemIteratePrinters(system, MarkPresence, const_cast<DeviceSnapshot*>(&snapshot));
}

// PAPPL runs its timers with the system locked, and a printer cannot be made
// then: the rescan has a thread of its own.
void RescanUntilStopped(Watch& watch) {
  std::unique_lock lock(watch.mutex);
  while (!watch.wake.wait_for(lock, watch.interval, [&] { return watch.stop; })) {
    lock.unlock();
    Rescan(watch);
    lock.lock();
  }
}

}  // namespace

void StartCutterWatch(pappl_system_t* system, const WatchSettings& settings, int seconds) {
  sWatch = new Watch{system, settings, std::chrono::seconds(seconds), {}, {}, {}, false, {}};
  // The printers kept from the last run first, then what is new.
  papplSystemIteratePrinters(
      system, [](pappl_printer_t* printer, void*) { Announce(printer); }, nullptr);
  Rescan(*sWatch);
  sWatch->thread = std::thread([] { RescanUntilStopped(*sWatch); });
}

void StopCutterWatch() {
  if (!sWatch) return;
  {
    std::lock_guard lock(sWatch->mutex);
    sWatch->stop = true;
  }
  sWatch->wake.notify_all();
  sWatch->thread.join();
  delete sWatch;
  sWatch = nullptr;
}

}  // namespace printer
