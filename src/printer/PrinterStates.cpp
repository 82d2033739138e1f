// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrinterStates.h"

namespace printer {

PrinterStates& PrinterStates::Of() {
  static PrinterStates states;
  return states;
}

PrinterNote PrinterStates::Get(int printerId) const {
  std::lock_guard lock(mutex_);
  const auto found = notes_.find(printerId);
  return found == notes_.end() ? PrinterNote{} : found->second;
}

void PrinterStates::Set(int printerId, const PrinterNote& note) {
  std::lock_guard lock(mutex_);
  notes_[printerId] = note;
}

}  // namespace printer
