// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobLook.h"

#include "Drawing.h"
#include "LocalizedText.h"
#include "Reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

namespace {

// Bytes handed to the reader at a time; the clock is read between them.
constexpr std::size_t kFeedBytes = 256 * 1024;

// Tenths of a millimetre as "12.5" or "100".
void Tenths(double mm, char* text, std::size_t size) {
  const long long tenths = std::llround(std::max(0.0, mm) * 10.0);
  if (tenths % 10 == 0)
    std::snprintf(text, size, "%lld", tenths / 10);
  else
    std::snprintf(text, size, "%lld.%lld", tenths / 10, tenths % 10);
}

}  // namespace

UInt32 JobLook::PointsReached(std::uint64_t taken) const {
  return UInt32(std::lower_bound(known.begin(), known.end(), taken) - known.begin());
}

void FormatDrawingSize(double widthMm, double heightMm, char* text, std::size_t size) {
  char width[32];
  char height[32];
  Tenths(widthMm, width, sizeof width);
  Tenths(heightMm, height, sizeof height);
  // The figures are made above, with their decimal point in every language.
  std::snprintf(text, size, LocalizedText("JobLook", "%s \u00d7 %s mm"), width, height);
}

JobLook LookAtJob(const void* bytes, std::size_t size, const LookBounds& bounds, bool complete) {
  JobLook look;
  if (bytes == nullptr || size == 0 || size > bounds.maxBytes) return look;
  plotlang::Drawing drawing;
  plotlang::Reader reader({}, &drawing);
  const auto* at = static_cast<const unsigned char*>(bytes);
  const auto deadline = std::chrono::steady_clock::now() + bounds.maxTime;
  for (std::size_t done = 0; done < size; done += kFeedBytes) {
    if (!reader.Feed(std::span<const unsigned char>(at + done, std::min(kFeedBytes, size - done)))) return look;
    if (std::chrono::steady_clock::now() > deadline) return look;
  }
  if (!complete || !reader.Finish()) return look;
  const plotlang::Summary& summary = reader.summary();
  if (!summary.anyCut || drawing.polylines().empty()) return look;

  look.understood = true;
  look.widthMm = summary.WidthMm();
  look.heightMm = summary.HeightMm();
  look.points.reserve(drawing.points());
  look.known.reserve(drawing.points());
  for (const plotlang::Polyline& line : drawing.polylines()) {
    look.lineLengths.push_back(UInt32(line.points.size()));
    for (const plotlang::Point& p : line.points) look.points.push_back({p.x, p.y});
    look.known.insert(look.known.end(), line.known.begin(), line.known.end());
  }
  FormatDrawingSize(look.widthMm, look.heightMm, look.size, sizeof look.size);
  return look;
}
