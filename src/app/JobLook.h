// SPDX-License-Identifier: GPL-3.0-or-later
// What the reader of cutter languages makes of a job before it goes: its
// size in millimetres and a small drawing of its cuts, for the progress
// dialog, the outcome line and the file chooser. It only looks: the bytes
// sent are the file's whatever it finds.
#pragma once

#include "ItemDrawings.h"
#include "MacTypes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

struct JobLook {
  bool understood = false;  // read to its end within the bounds, and something is cut
  double widthMm = 0;
  double heightMm = 0;
  // The drawing: lineLengths[i] points of line i, one line after another
  // in `points` (device units); known[n]: the byte of the job that
  // completes the move to points[n], never decreasing.
  std::vector<DialogDrawingPoint> points;
  std::vector<UInt32> lineLengths;
  std::vector<std::uint64_t> known;
  char size[64] = "";  // "100 × 50 mm"; "" when not understood

  // How many of the points the knife has reached once the cutter has taken
  // the job's first `taken` bytes.
  UInt32 PointsReached(std::uint64_t taken) const;
};

// The bounds of a look: at most `maxBytes` of the job are read and at most
// `maxTime` spent; a job cut short by either is not understood (a drawing
// of its start would tell a wrong size).
struct LookBounds {
  std::uint64_t maxBytes;
  std::chrono::milliseconds maxTime;
};
// The window's job, which holds the whole file: far more than any sign's
// job, read before the job starts.
inline constexpr LookBounds kJobLookBounds{std::uint64_t(256) << 20, std::chrono::milliseconds(700)};
// The chooser's preview, asked at every change of the selection.
inline constexpr LookBounds kPreviewLookBounds{std::uint64_t(4) << 20, std::chrono::milliseconds(150)};

// Reads the job's `size` bytes at `bytes`. `complete`: they are the whole
// job (false for the first part of a larger file, never understood once it
// has more than it).
JobLook LookAtJob(const void* bytes, std::size_t size, const LookBounds& bounds, bool complete = true);

// "100 × 50 mm", "12.5 × 3 mm": a tenth of a millimetre, with a decimal
// point in any locale.
void FormatDrawingSize(double widthMm, double heightMm, char* text, std::size_t size);
