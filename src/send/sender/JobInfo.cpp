// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobInfo.h"

#include "FileKind.h"
#include "FilledText.h"
#include "TextWidth.h"
#include "LocalizedText.h"
#include "Reader.h"

#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace sender {
namespace {

std::string Millimetres(double mm) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", mm);
  return text;
}

std::string Speed(double mmPerSecond) {
  char text[48];
  std::snprintf(text, sizeof text, "%g", mmPerSecond);
  return text;
}

// The lines of --info, each label padded to the widest one's column and
// two spaces beyond it, in whichever language the labels are.
std::string LabelledLines(const std::vector<std::pair<const char*, std::string>>& lines) {
  std::size_t widest = 0;
  for (const auto& [label, value] : lines) widest = std::max(widest, send::TextWidth(label));
  std::string text;
  for (const auto& [label, value] : lines)
    text += label + std::string(widest + 2 - send::TextWidth(label), ' ') + value + "\n";
  return text;
}

}  // namespace

std::string RoughDuration(double seconds) {
  const long long whole = std::llround(std::max(seconds, 0.0));
  char text[64];
  if (whole < 60)
    std::snprintf(text, sizeof text, "%lld s", whole);
  else if (whole < 3600)
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%lld h %02lld min", whole / 3600, (whole % 3600) / 60);
  return text;
}

JobInfo ReadJobInfo(int fd, const std::string& jobWords, const JobInfoSettings& settings,
                    const std::function<bool()>& cancelled) {
  JobInfo info;
  plotlang::ReaderOptions options;
  options.gpglStepMm = settings.gpglStepMm;
  plotlang::Reader reader(options);
  std::vector<unsigned char> buffer(64 * 1024);
  std::vector<unsigned char> first;
  bool more = true;
  while (more) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) {
      if (cancelled && cancelled())
        return {false, FilledText(LocalizedText("JobInfo", "%s was not read to its end: stopped."), {jobWords})};
      continue;
    }
    if (n < 0)
      return {false, FilledText(LocalizedText("JobInfo", "%s cannot be read: %s."), {jobWords, std::strerror(errno)})};
    more = n > 0;
    const std::span<const unsigned char> got(buffer.data(), size_t(n));
    if (first.size() < plotlang::kClassifyBytes) {
      const size_t take = std::min(plotlang::kClassifyBytes - first.size(), got.size());
      first.insert(first.end(), got.begin(), got.begin() + std::ptrdiff_t(take));
    }
    // Once not understood, the rest need not be read.
    if (more && !reader.Feed(got)) break;
  }
  const plotlang::Classification kind = plotlang::ClassifyFirstBytes(first);
  if (kind.IsNoCutterJob()) return {false, plotlang::NoCutterJobText(kind, jobWords, LocalizedText)};
  if (!reader.Finish())
    return {false, FilledText(LocalizedText("JobInfo", "%s is not understood as HP-GL or GP-GL: %s."),
                              {jobWords, reader.reason(LocalizedText)})};

  const plotlang::Summary& s = reader.summary();
  const double seconds = (s.CutMm() + s.TravelMm()) / settings.speed;
  info.understood = true;
  info.text = LabelledLines({
      {LocalizedText("JobInfo", "Language:"), std::string(plotlang::LanguageName(reader.language()))},
      {LocalizedText("JobInfo", "Size:"), Millimetres(s.WidthMm()) + " \xC3\x97 " + Millimetres(s.HeightMm()) + " mm"},
      {LocalizedText("JobInfo", "Cut length:"), Millimetres(s.CutMm()) + " mm"},
      {LocalizedText("JobInfo", "Pen-up travel:"), Millimetres(s.TravelMm()) + " mm"},
      {LocalizedText("JobInfo", "Paths:"), std::to_string(s.paths)},
      {LocalizedText("JobInfo", "Cut time:"),
       FilledText(LocalizedText("JobInfo", "about %s at %s mm/s (cuts and travel alike)"),
                  {RoughDuration(seconds), Speed(settings.speed)})},
  });
  return info;
}

}  // namespace sender
