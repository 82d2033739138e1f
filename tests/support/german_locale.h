// SPDX-License-Identifier: GPL-3.0-or-later
// A German session's locale for the tests that check what a German user
// sees: de_DE.UTF-8 built with localedef into the test's own TMPDIR (the
// machine need not have it), and made the process's locale.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace support {

// True when the process now runs in de_DE.UTF-8 and formats "%.2f" with a
// decimal comma, as a German session does; false when the locale cannot be
// built here (localedef or the locales package missing).
inline bool EnterGermanLocale() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/locales";
  const std::string build =
      "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) return false;
  setenv("LOCPATH", folder.c_str(), 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LANGUAGE", "de", 1);
  unsetenv("LC_ALL");
  if (setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) return false;
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", 1.5);
  return std::string(text) == "1,50";
}

}  // namespace support
