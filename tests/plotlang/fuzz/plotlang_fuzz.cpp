// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer's target for the reader of cutter languages and the classifier.
// Whatever the bytes: no crash, no hang, no sanitizer finding; the chunks
// the job comes in change nothing; the work stays within the bound of
// pieces for each byte; and what is understood has finite figures.
#include "Drawing.h"
#include "FileKind.h"
#include "Reader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// Counts the segments and hands them on to a small drawing.
struct Counter : plotlang::SegmentSink {
  std::uint64_t segments = 0;
  plotlang::Drawing drawing{64};
  void Take(const plotlang::Segment& segment) override {
    if (!std::isfinite(segment.to.x) || !std::isfinite(segment.to.y) || segment.known < segment.offset) std::abort();
    ++segments;
    drawing.Take(segment);
  }
};

// The drawing keeps to its budget, and its paths to their order of bytes.
void CheckDrawing(const plotlang::Drawing& drawing) {
  if (drawing.points() > 64) std::abort();
  std::size_t points = 0;
  std::uint64_t known = 0;
  for (const plotlang::Polyline& line : drawing.polylines()) {
    if (line.points.size() < 2 || line.known.size() != line.points.size()) std::abort();
    points += line.points.size();
    for (std::uint64_t k : line.known) {
      if (k < known) std::abort();
      known = k;
    }
  }
  if (points != drawing.points()) std::abort();
}

// A catalogue's text with more or fewer values than the English: the extra
// placeholders stay as they are, and nothing is read past the values given.
const char* Unbalanced(const char* /*context*/, const char* source) {
  return source[0] == 'a' ? "%s %s %s" : "no value";
}

// A job not understood has a reason, whatever its language's texts hold.
void CheckReason(const plotlang::Reader& reader) {
  if (reader.reason().empty() || reader.failure().empty()) std::abort();
  if (plotlang::ReasonText(reader.failure(), Unbalanced).empty()) std::abort();
}

bool Same(const plotlang::Summary& a, const plotlang::Summary& b) {
  return a.cutUnits == b.cutUnits && a.travelUnits == b.travelUnits && a.paths == b.paths && a.segments == b.segments &&
         a.low == b.low && a.high == b.high;
}

void Check(std::span<const std::uint8_t> job, plotlang::Language language, std::size_t chunk) {
  plotlang::ReaderOptions options;
  options.language = language;
  // Small limits, so that the fuzzer reaches them.
  options.limits.labelLength = 64;
  options.limits.escapeLength = 32;
  options.limits.detectLength = 64;

  Counter counter;
  plotlang::Reader whole(options, &counter);
  whole.Feed(job);
  const bool understood = whole.Finish();
  CheckDrawing(counter.drawing);
  if (!understood) CheckReason(whole);

  plotlang::Reader parts(options);
  for (std::size_t at = 0; at < job.size(); at += chunk) parts.Feed(job.subspan(at, std::min(chunk, job.size() - at)));
  if (parts.Finish() != understood || !Same(parts.summary(), whole.summary())) std::abort();

  // A circle is the most one command draws: at most 722 segments, and a
  // command takes at least two bytes.
  if (counter.segments > 722 * (job.size() / 2 + 1)) std::abort();
  if (understood) {
    const plotlang::Summary& s = whole.summary();
    if (!std::isfinite(s.CutMm()) || !std::isfinite(s.TravelMm()) || !std::isfinite(s.WidthMm()) ||
        !std::isfinite(s.HeightMm()) || s.WidthMm() < 0 || s.HeightMm() < 0)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> job(data, size);
  // The first byte picks the chunk size for the comparison.
  const std::size_t chunk = size == 0 ? 1 : data[0] % 17 + 1;
  Check(job, plotlang::Language::kUnknown, chunk);
  Check(job, plotlang::Language::kHpgl, chunk);
  Check(job, plotlang::Language::kGpgl, chunk);
  const plotlang::Classification kind = plotlang::ClassifyFirstBytes(job);
  if (kind.IsNoCutterJob() == kind.what.empty()) std::abort();
  return 0;
}
