// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed, the print-server backend: without arguments it lists the
// serial ports and cutters it can send to; run by the server for a job, it
// sends the job to the device of DEVICE_URI.
#include "BackendJob.h"
#include "CUSBMacOSX.h"
#include "CancelSignals.h"
#include "DeviceCatalog.h"
#include "Discovery.h"
#include "LocalizedText.h"
#include "NetworkCatalog.h"
#include "StandardDescriptors.h"
#include "StatusLines.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  // Before anything is opened: the device must not become the job's input
  // or the server's status lines.
  const send::MissingDescriptors missing = send::OpenStandardDescriptors();
  // The print server gives the job's language in LANG: the C library's own
  // texts (strerror) in it too, where the locale is there; numbers keep the
  // C locale's form.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  std::signal(SIGPIPE, SIG_IGN);
  send::InstallCancelSignals();
  if (argc == 1) {
    std::vector<send::CatalogEntry> devices = send::DiscoverDevices();
    for (send::CatalogEntry& cutter : send::DiscoverNetworkCutters([] { return send::CancelRequested(); }))
      devices.push_back(std::move(cutter));
    std::fputs(backend::DiscoveryLines(devices).c_str(), stdout);
    return backend::kBackendOk;
  }
  backend::StatusLines status;
  if (argc == 6 && missing.input) {
    status.Error(LocalizedText("Backend", "No job: standard input is closed"));
    return backend::kBackendFailed;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  return backend::RunJob(args, std::getenv("DEVICE_URI"), status);
}
