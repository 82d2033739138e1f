// SPDX-License-Identifier: GPL-3.0-or-later
// What the program knows of each printer beyond PAPPL's state: why it waits
// (the cutter absent or held by another program) and whether it was paused
// because its cutter holds part of a job. Shared by the job threads, the
// rescan and the web pages.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace printer {

struct PrinterNote {
  bool absent = false;     // the device is not attached
  bool busy = false;       // another program holds it
  bool holdsPart = false;  // paused: the cutter holds part of a job
  std::string why;         // the last reason, for a person
};

class PrinterStates {
 public:
  static PrinterStates& Of();
  PrinterNote Get(int printerId) const;
  void Set(int printerId, const PrinterNote& note);

 private:
  mutable std::mutex mutex_;
  std::map<int, PrinterNote> notes_;
};

}  // namespace printer
