// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_folder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace demo {

namespace fs = std::filesystem;

SettingsFolder::SettingsFolder(const std::string& kept) {
  std::error_code error;
  fs::path base;
  if (kept.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        ((tmp && tmp[0] == '/') ? fs::path(tmp) : fs::temp_directory_path(error)) / "plotfeed-demo-settings-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      error_ = "cannot make a settings folder: " + std::string(std::strerror(errno));
      return;
    }
    throwaway_ = pattern;
    base = pattern;
  } else {
    base = fs::absolute(kept, error);
  }
  for (const char* name : {"config", "state"}) {
    fs::create_directories(base / name, error);
    if (error) {
      error_ = "cannot make the settings folder " + (base / name).string() + ": " + error.message();
      return;
    }
  }
  setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
  setenv("XDG_STATE_HOME", (base / "state").c_str(), 1);
}

SettingsFolder::~SettingsFolder() {
  std::error_code ignored;
  if (!throwaway_.empty()) fs::remove_all(throwaway_, ignored);
}

}  // namespace demo
