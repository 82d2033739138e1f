// SPDX-License-Identifier: GPL-3.0-or-later
// The one driver of every cutter printer: its job formats (HP-GL, and GP-GL
// through a pass-through filter), the job's callback that sends the file
// byte for byte, and honest job states.
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace printer {

inline constexpr const char* kDriverName = "cutter";

// Sets the driver, its callbacks and the GP-GL pass-through on `system`;
// `stateDir` holds the added devices, whose line settings a job reads as it
// starts.
void InstallCutterDriver(pappl_system_t* system, const std::string& stateDir);

// The job's callback: sends the job file to the printer's device.
bool SendJob(pappl_job_t* job, pappl_device_t* device);

}  // namespace printer
