// SPDX-License-Identifier: GPL-3.0-or-later
// The History window: the last jobs of the window, plotfeed-send and its hot
// folder, newest first, and Send Again for the chosen one's file.
#include <cstdio>
#include <string>
#include <vector>

#include "Files.h"

#include "FilledText.h"
#include "LocalizedText.h"
#include "HistoryFile.h"
#include "ListDialogs.h"
#include "ProgressFormat.h"
#include "SendFailureAlert.h"
#include "ShownText.h"
#include "SimpleApp.h"

namespace {

// The jobs the window lists, at most.
constexpr std::size_t kMostRowsShown = 500;

enum : DialogItemIndex { kSendAgainButton = 1 };

std::string Bytes(std::uint64_t count) {
  char text[kByteCountTextSize];
  FormatShortByteCount(text, long(count));
  return text;
}

// "2027-01-04 09:31  Sent “sign.plt” (41.2 KB) to USB cutter Roland-GS-24 in 12 s"
std::string Row(const history::JobRecord& job) {
  std::string when = job.time.substr(0, 16);
  if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
  const std::string name =
      FilledText(LocalizedText("History", "\xE2\x80\x9C%s\xE2\x80\x9D"), {job.file.empty() ? job.path : job.file});
  const std::string where =
      job.destination.empty() ? std::string(LocalizedText("History", "the device")) : job.destination;
  // Each outcome is one whole sentence of the catalogue, so that a language
  // may put its parts in its own order.
  const std::string size = Bytes(job.size);
  const std::string sent = Bytes(job.sent);
  std::string row;
  if (job.outcome == "sent") {
    char took[kByteCountTextSize];
    FormatDuration(took, job.seconds);
    row = FilledText(LocalizedText("History", "Sent %s (%s) to %s in %s"), {name, size, where, std::string(took)});
  } else if (job.outcome == "stopped") {
    row = FilledText(LocalizedText("History", "Stopped %s after %s of %s to %s"), {name, sent, size, where});
  } else if (job.outcome == "empty") {
    row = FilledText(LocalizedText("History", "Nothing sent: %s is empty"), {name});
  } else if (job.sent > 0) {
    row = FilledText(LocalizedText("History", "Not sent whole: %s of %s of the file %s went to %s"),
                     {sent, size, name, where});
  } else {
    row = FilledText(LocalizedText("History", "Not sent: %s (%s) to %s"), {name, size, where});
  }
  if (!job.program.empty() && job.program != "plotfeed") row += " \xE2\x80\x94 " + job.program;
  // The history file is outside input, and its names were a folder's or a
  // file's: shown as every name from outside is.
  return ShownText(when + "  " + row);
}

}  // namespace

void SimpleApp::DoHistoryCommand() {
  const std::vector<history::JobRecord> jobs = history::ReadHistory(history::DefaultHistoryPath());
  std::vector<const history::JobRecord*> shown;
  for (auto job = jobs.rbegin(); job != jobs.rend() && shown.size() < kMostRowsShown; ++job) shown.push_back(&*job);
  std::vector<std::string> rows;
  for (const history::JobRecord* job : shown) rows.push_back(Row(*job));
  std::vector<const char*> rowTexts;
  for (const std::string& row : rows) rowTexts.push_back(row.c_str());

  const char* const buttons[] = {LocalizedText("History", "Send Again"), LocalizedText("History", "Close")};
  SInt16 chosen = 0;
  const DialogItemIndex pressed = RunListDialog(
      LocalizedText("History", "History"),
      LocalizedText("History", "The last jobs sent from this window and with plotfeed-send, newest first."),
      rowTexts.data(), SInt16(rowTexts.size()), LocalizedText("History", "No job has been sent yet."), buttons, 2,
      &chosen);
  if (pressed != kSendAgainButton || chosen < 1 || size_t(chosen) > shown.size()) return;

  const history::JobRecord& job = *shown[size_t(chosen - 1)];
  FSRef fileRef;
  Boolean isFolder = false;
  OSErr result = job.path.empty() || job.path[0] != '/'
                     ? OSErr(fnfErr)
                     : OSErr(FSPathMakeRef(reinterpret_cast<const UInt8*>(job.path.c_str()), &fileRef, &isFolder));
  if (result == noErr && isFolder) result = notAFileErr;
  if (result != noErr) {
    char where[600];
    std::snprintf(where, sizeof where, LocalizedText("JobWords", "File \xE2\x80\x9C%s\xE2\x80\x9D"),
                  (job.file.empty() ? job.path : job.file).c_str());
    ShowSendFailure(result, where, kSendFailureFile);
    return;
  }
  DoSendToChosenDevice(&fileRef);
}
