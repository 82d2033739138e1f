// SPDX-License-Identifier: GPL-3.0-or-later
// The look at a job before it is sent: a file that is plainly no cutter job
// (a PDF, a picture, an office document) is told from its first bytes and
// not sent without asking. The bytes sent never change; a job of a kind the
// check does not know goes as ever.
#pragma once

#include "FileKind.h"
#include "JobInput.h"

#include <functional>
#include <optional>
#include <string>

namespace send {

// The words that say why `job` is not sent, naming it with `jobWords`
// ("File “a.pdf”"); nothing when it may be a cutter job. Reads the first
// bytes through JobInput::Peek, so they are still sent when the job goes.
// The words are in the user's language when `translate` is given (the
// print server's backend writes English to its log).
std::optional<std::string> NoCutterJob(JobInput& job, const std::string& jobWords,
                                       const std::function<bool()>& cancelled, plotlang::Translate translate = nullptr);

}  // namespace send
