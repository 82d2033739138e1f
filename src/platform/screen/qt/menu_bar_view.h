// SPDX-License-Identifier: GPL-3.0-or-later
// The Toolbox's menu bar shown in a QMenuBar, and menu tracking.
//
// Actions are made from the model in one place (Build) and brought up to date
// in another (Push); the model's shape decides when a rebuild is due. No
// action has a shortcut: key equivalents are only shown ("\tCtrl+S"), so the
// key reaches the program as a keyDown with the Command bit.
#pragma once

#include "../../private_header.h"

#include "input_channel.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <span>

#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QProxyStyle;

namespace platform::screen::qt {

class MenuBarView : public QObject {
  Q_OBJECT

 public:
  MenuBarView(QMenuBar& bar, InputChannel& input, QObject* parent);
  ~MenuBarView() override;

  void Show(const MenuBarModel& model);
  bool Contains(Point where) const;
  // Nested: opens the title under `where` and runs a loop until an item is
  // triggered ((id << 16) | item) or every menu has closed (0). The screen's
  // own Quit item posts 'quit' and answers 0. `signal_fd` (-1 for none) or
  // one of `device_fds` turning readable closes the menus (0).
  long Track(const MenuBarModel& model, Point where, int signal_fd = -1, std::span<const int> device_fds = {});
  // The title whose mnemonic is `key` (Alt access), or null.
  QAction* TitleForMnemonic(const QKeySequence& key) const;
  bool tracking() const { return tracking_; }

 private:
  struct Entry {
    QAction* action;
    short menu_id;
    int item;  // 1-based; 0 for a bar title
  };

  void Build(const MenuBarModel& model);
  void Push(const MenuBarModel& model);
  void AddItems(QMenu& menu, const MenuModel& model, const MenuBarModel& bar, int depth);

  QMenuBar& bar_;
  InputChannel& input_;
  // Paints the highlighted title pressed while no menu is open, the way the
  // chosen title stays lit while its command runs.
  std::unique_ptr<QProxyStyle> style_;
  std::string shape_;
  bool tracking_ = false;
  std::vector<QPointer<QMenu>> menus_;  // the bar's menus; submenus are their children
  std::vector<Entry> entries_;
};

}  // namespace platform::screen::qt
