// SPDX-License-Identifier: GPL-3.0-or-later
// The device scheme plotfeed: for PAPPL. It lists the cutters and serial
// ports discovery finds, under the URIs of the send programs
// (plotfeed:/usb/..., plotfeed:/serial/...), which PAPPL's own usb scheme
// would not (a vendor-class cutter is no printer-class device to it). The
// job itself goes through the send loop, which opens the device with its
// own rules: the scheme's open only checks the URI, and its write is never
// used for a job.
#pragma once

namespace printer {

inline constexpr const char* kSchemeName = "plotfeed";

void AddCutterScheme();

}  // namespace printer
