// SPDX-License-Identifier: GPL-3.0-or-later
// Jobs a cutter cannot cut are refused before they are taken: a Print-Job,
// Validate-Job or Send-Document whose document-format is a picture (PDF,
// PostScript, a raster, an image), or whose first bytes are one when it
// comes as application/octet-stream, is answered
// client-error-document-format-not-supported with a reason a person can
// read, and nothing of it reaches the cutter. Other jobs sent as
// application/octet-stream are typed from their first bytes.
#pragma once

#include <pappl/pappl.h>

namespace printer {

void InstallFormatCheck(pappl_system_t* system);

// Called for every request that may carry a job, before PAPPL looks at it:
// answers a picture with the refusal. PAPPL 1.3 has no hook that refuses a
// job before it is taken (its operation callback is asked only about
// operations it does not know), but an answer's status only ever rises:
// the refusal stays the answer, and the job PAPPL still makes of the
// request is aborted by it before any byte reaches the cutter (no driver
// callback takes a picture).
void RefusePictures(pappl_client_t* client);

}  // namespace printer
