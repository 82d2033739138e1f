// SPDX-License-Identifier: GPL-3.0-or-later
#include "Discovery.h"

#include <mutex>

namespace printer {

std::vector<send::CatalogEntry> Discover() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  return send::DiscoverDevices();
}

}  // namespace printer
