// SPDX-License-Identifier: GPL-3.0-or-later
// The window's jobs in the job history that plotfeed-send and its hot folder
// append to as well.
#pragma once

#include "JobOutcome.h"

// Appends the job (its file's absolute path: `path`, "" when not known) to
// the history file; a history that cannot be written loses the record only.
void RecordJobInHistory(const JobOutcome& outcome, const char* path);
