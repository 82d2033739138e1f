// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobCheck.h"

#include "FileKind.h"

namespace send {

std::optional<std::string> NoCutterJob(JobInput& job, const std::string& jobWords,
                                       const std::function<bool()>& cancelled, plotlang::Translate translate) {
  const std::vector<unsigned char> first = job.Peek(plotlang::kClassifyBytes, cancelled);
  const plotlang::Classification found = plotlang::ClassifyFirstBytes(first);
  if (!found.IsNoCutterJob()) return std::nullopt;
  return plotlang::NoCutterJobText(found, jobWords, translate);
}

}  // namespace send
