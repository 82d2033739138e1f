// SPDX-License-Identifier: GPL-3.0-or-later
// The QApplication, made from the process's own command line so that the
// program's main needs no change.
#pragma once

#include "../../private_header.h"

#include <QApplication>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

namespace platform::screen::qt {

// The program's icon among the compiled-in resources.
inline constexpr char kIconResource[] = ":/plotfeed/plotfeed.svg";

class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The arguments Qt did not take for itself, without the program's name:
  // the files handed to the program.
  std::vector<std::string> Files() const;

 private:
  // QApplication keeps references to argc and argv for its whole life.
  std::vector<std::string> words_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<QApplication> app_;  // null when one existed already
  // Qt's own texts (the file chooser, key names) in the session's language,
  // where Qt has a translation for it. Declared after app_: removed first.
  std::unique_ptr<QTranslator> qt_texts_;
};

}  // namespace platform::screen::qt
