// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressBar.h"

#include "LocalizedText.h"

namespace sender {
namespace {

// Draws a progress line that overwrites itself, with a bar and percentage when the total is known,
// and the average rate and time left when they can be worked out. Update limits how often it
// redraws and prints what Line composes from its arguments alone; Finish forces a last draw and
// ends the line.
constexpr int kBarWidth = 24;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string FormatDuration(double seconds) {
  // Rounds to the nearest second before splitting, so 59.6 gives "1:00" rather than "0:60"; 3725
  // gives "1:02:05".
  const long whole = long(seconds + 0.5);
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* out, std::optional<std::uint64_t> total)
    : out_(out), total_(total), start_(Clock::now()) {}

std::string ProgressBar::Line(std::uint64_t sent, std::optional<std::uint64_t> total, double elapsedSeconds) {
  const double rate = elapsedSeconds > 0 ? sent / elapsedSeconds : 0;
  std::string line;
  if (total && *total > 0) {
    const double share = sent >= *total ? 1.0 : double(sent) / double(*total);
    const int filled = int(share * kBarWidth);
    line = "[" + std::string(size_t(filled), '#') + std::string(size_t(kBarWidth - filled), '.') + "] ";
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", int(share * 100));
    line += percent;
    line += " " + FormatBytes(sent) + LocalizedText("Sender", " of ") + FormatBytes(*total);
  } else {
    line = FormatBytes(sent) + LocalizedText("Sender", " sent");
  }
  if (rate > 0) {
    line += "  " + FormatBytes(std::uint64_t(rate)) + "/s";
    if (total && *total > sent)
      line += "  " + FormatDuration(double(*total - sent) / rate) + LocalizedText("Sender", " left");
  }
  return line;
}

void ProgressBar::Update(std::uint64_t sent) {
  const auto now = Clock::now();
  if (drawn_ && now - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = now;
  drawn_ = true;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // \r and a clear to the end of the line: the new line may be shorter.
  std::fprintf(out_, "\r%s\x1b[K", Line(sent, total_, elapsed).c_str());
  std::fflush(out_);
}

void ProgressBar::Finish(std::uint64_t sent) {
  // Makes Update treat this as a first draw, so the redraw interval cannot hold back the final
  // figures.
  drawn_ = false;
  Update(sent);
  std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace sender
