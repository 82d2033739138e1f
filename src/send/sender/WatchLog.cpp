// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchLog.h"

#include "ShownText.h"

#include <cstdio>
#include <ctime>

namespace sender {

std::string PrintableName(const std::string& name) { return ShownText(name); }

void WatchLog::Say(const std::string& text) const {
  if (quiet_) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[40];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S%z", &local);
  // Flushed at once: the log is usually a pipe to the journal.
  std::printf("%s %s\n", stamp, text.c_str());
  std::fflush(stdout);
}

void WatchLog::Job(const char* outcome, std::uint64_t sent, std::uint64_t size, double seconds,
                   const std::string& name) const {
  char figures[96];
  std::snprintf(figures, sizeof figures, "%s %llu/%llu %.1fs ", outcome, static_cast<unsigned long long>(sent),
                static_cast<unsigned long long>(size), seconds);
  Say(figures + PrintableName(name));
}

}  // namespace sender
