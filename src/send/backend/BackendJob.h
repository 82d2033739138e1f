// SPDX-License-Identifier: GPL-3.0-or-later
// One print job as the print server hands it to the backend:
//   plotfeed job-id user title copies options [file]
// with the device URI in DEVICE_URI. The job goes byte for byte, as many
// times as `copies` asks when it comes as a file (a job on standard input
// goes once). The exit status tells the server what to do next.
#pragma once

#include "BusyNotice.h"
#include "DeviceUri.h"
#include "SendLoop.h"
#include "StatusLines.h"

#include <chrono>
#include <string>
#include <vector>

namespace backend {

// The exit statuses the print server knows.
enum ExitStatus : int {
  kBackendOk = 0,      // the job is done
  kBackendFailed = 1,  // the job failed: the queue's error policy applies
  kBackendStop = 4,    // stop the queue; the job stays at its head
  kBackendCancel = 5,  // the job can never go: it is cancelled, the queue goes on
  kBackendRetry = 6,   // keep the job and try it again later
};

struct JobTimings {
  // How often the backend looks again for a cutter that is absent or busy,
  // and for how long in all before it leaves the job to the server's retry.
  std::chrono::milliseconds retryInterval = std::chrono::seconds(2);
  std::chrono::milliseconds waitForDevice = std::chrono::minutes(5);
  // The wait between the attempts to open a busy cutter: it tells the
  // server why the job waits, from the first busy answer on.
  void (*busyWait)(UInt32 numTicks, UInt32* finalTicks) = &send::WaitForBusyCutter;
};

// True when the open failure `code` is one that goes away by itself (the
// device is absent or another program holds it), as opposed to one that
// needs somebody (a permission).
bool IsPassingOpenFailure(bool serial, SInt32 code);

// What the server is told to do after the job ended with `outcome`. Once any
// of the job may have reached the device the queue stops, whatever its error
// policy: the cutter may hold part of the job, and neither this job sent again
// from the start nor the next one may be cut on top of it before somebody has
// cleared it.
int ExitStatusAfter(const send::SendOutcome& outcome);

// Runs the job of `args` (argv without the program name); returns the exit
// status.
int RunJob(const std::vector<std::string>& args, const char* deviceUri, StatusLines& status,
           const JobTimings& timings = {});

}  // namespace backend
