// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser.h"

#include "child_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace printer_test {
namespace {

using namespace std::chrono_literals;

support::ChildRun Run(const std::vector<std::string>& argv) {
  support::ChildOptions options;
  options.environment = {{"LD_PRELOAD", ""}};
  options.limit = 90s;
  return support::RunChild(argv, options);
}

}  // namespace

bool HasBrowserAndCurl() { return access("/usr/bin/chromium", X_OK) == 0 && access("/usr/bin/curl", X_OK) == 0; }

std::string BrowserDom(const std::string& url, const std::string& acceptLanguage) {
  const std::string profile = std::string(std::getenv("TMPDIR")) + "/chromium";
  std::vector<std::string> argv = {"/usr/bin/chromium", "--headless", "--disable-gpu", "--user-data-dir=" + profile,
                                   "--dump-dom"};
  // The browser only ever loads the printer's own page on loopback. Its
  // sandbox needs user namespaces, which neither root nor a process in a
  // chroot (a fresh build root) may make, and without them it shows nothing.
  argv.insert(argv.begin() + 2, "--no-sandbox");
  // Headless Chromium takes its Accept-Language from this switch, not from
  // --lang or the environment.
  if (!acceptLanguage.empty()) argv.push_back("--accept-lang=" + acceptLanguage);
  argv.push_back(url);
  return Run(argv).out;
}

std::string Curl(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/curl", "-s", "--max-time", "30"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv).out;
}

}  // namespace printer_test
