// SPDX-License-Identifier: GPL-3.0-or-later
// Jobs a cutter cannot cut are refused before they are accepted: a Print-Job,
// Send-Document or Validate-Job whose document-format is a picture (PDF,
// PostScript, a raster, an image) gets client-error-document-format-not-supported
// with a reason a person can read, and nothing reaches the cutter. A job
// sent as application/octet-stream is typed from its first bytes.
#pragma once

#include <pappl/pappl.h>

namespace printer {

void InstallFormatCheck(pappl_system_t* system);

}  // namespace printer
