// SPDX-License-Identifier: GPL-3.0-or-later
// The clients of the printer's web pages in the tests: Debian's headless
// Chromium and curl, on loopback only, each bounded in time.
#pragma once

#include <string>
#include <vector>

namespace printer_test {

// True when both are installed (tools/install-deps.sh --test).
bool HasBrowserAndCurl();

// The page as the browser has it once it is loaded; `acceptLanguage` is the
// browser's Accept-Language ("de-DE,de"), empty for its own.
std::string BrowserDom(const std::string& url, const std::string& acceptLanguage = "");

// curl -s with `args`: what it printed.
std::string Curl(const std::vector<std::string>& args);

}  // namespace printer_test
