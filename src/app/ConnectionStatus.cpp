// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's status text: what a Send would use, as the menus name it,
// or that nothing was found and what to do about it.
#include <cstdio>
#include <cstring>

#include "CoreFoundation.h"

#include "LocalizedText.h"
#include "JobWords.h"
#include "MacWindows.h"
#include "Menus.h"
#include "SimpleApp.h"

namespace {

// The text of item `index` + 1 of a list menu, as a C string; false when the
// menu or the item is not there.
bool ListItemText(SInt16 menuID, SInt16 index, char* text, size_t size) {
  MenuRef menu = GetMenuHandle(menuID);
  if (menu == nullptr || index < 0 || index >= SInt16(CountMenuItems(menu))) return false;
  Str255 itemText;
  GetMenuItemText(menu, MenuItemIndex(index + 1), itemText);
  size_t length = itemText[0] < size - 1 ? itemText[0] : size - 1;
  std::memcpy(text, itemText + 1, length);
  text[length] = '\0';
  return true;
}

}  // namespace

void SimpleApp::ShowConnectionStatus() {
  char port[256];
  char cutter[256];
  char status[2048];
  int used;
  if (currentSerialPort >= 0 && ListItemText(kSerialPortMenuID, currentSerialPort, port, sizeof(port))) {
    char line[256];
    DescribeSerialLine(serialSettings, line, sizeof line);
    used = std::snprintf(status, sizeof(status), LocalizedText("Status", "Serial port: %s%s \u00b7 %s\n"), port,
                         currentSerialPort == absentSerialPort ? LocalizedText("Status", " (not attached)") : "", line);
  } else {
    used = std::snprintf(
        status, sizeof(status), "%s\n",
        LocalizedText("Status", "No serial port found: connect the cutter's serial cable or USB serial adapter"));
  }
  if (used < 0 || size_t(used) >= sizeof(status)) used = 0;
  if (currentUSBDevice >= 0 && ListItemText(kUSBDeviceMenuID, currentUSBDevice, cutter, sizeof(cutter)))
    std::snprintf(status + used, sizeof(status) - size_t(used), LocalizedText("Status", "USB cutter: %s%s"), cutter,
                  currentUSBDevice == absentUSBDevice ? LocalizedText("Status", " (not attached)") : "");
  else
    std::snprintf(status + used, sizeof(status) - size_t(used), "%s",
                  LocalizedText("Status", "No USB cutter found: switch it on and plug it in"));
  // The last job's outcome, apart from the two lines by an empty one.
  if (lastOutcome[0] != '\0') {
    const size_t length = std::strlen(status);
    std::snprintf(status + length, sizeof(status) - length, "\n\n%s", lastOutcome);
  }

  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, status, kCFStringEncodingUTF8);
  SetStatusText(text);
  if (text != nullptr) CFRelease(text);
}
