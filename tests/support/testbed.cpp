// SPDX-License-Identifier: GPL-3.0-or-later
#include "testbed.h"

namespace support {

UMockdevTestbed* Testbed() {
  // Never unreferenced: the testbed's folder lives in the process's own
  // TMPDIR, which the test main removes at the end.
  static UMockdevTestbed* const testbed = umockdev_testbed_new();
  return testbed;
}

bool InMockEnvironment() {
  // umockdev only answers once a testbed has set UMOCKDEV_DIR.
  Testbed();
  return umockdev_in_mock_environment();
}

}  // namespace support
