// SPDX-License-Identifier: GPL-3.0-or-later
// The settings and state folders of the Plotfeed the launcher starts: a
// demo against simulated devices must not choose a simulated cutter, a rate
// or a last folder in the user's own settings (~/.config/plotfeed/settings),
// nor read them.
#pragma once

#include <string>

namespace demo {

class SettingsFolder {
 public:
  // Points XDG_CONFIG_HOME and XDG_STATE_HOME of this process (and so of the
  // program it starts) at `kept`/config and `kept`/state, or, with `kept`
  // empty, at a new folder under TMPDIR that goes again with this object.
  explicit SettingsFolder(const std::string& kept);
  ~SettingsFolder();
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;

  // Empty when the folders are set; else why not.
  const std::string& error() const { return error_; }

 private:
  std::string throwaway_;
  std::string error_;
};

}  // namespace demo
