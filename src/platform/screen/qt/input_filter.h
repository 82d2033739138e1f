// SPDX-License-Identifier: GPL-3.0-or-later
// The one application-wide event filter: presses and keys in our windows
// become event records for the Toolbox. Nothing here starts a nested loop;
// the program does that after WaitNextEvent returns.
#pragma once

#include "../../private_header.h"

#include "input_channel.h"

#include <QObject>

class QMenuBar;

namespace platform::screen::qt {

class MenuBarView;

class InputFilter : public QObject {
  Q_OBJECT

 public:
  // Installs itself on the application; the bar and the view outlive it.
  InputFilter(InputChannel& input, QMenuBar& bar, const MenuBarView& view);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OnBar(const QWidget& widget) const;

  InputChannel& input_;
  QMenuBar& bar_;
  const MenuBarView& view_;
};

}  // namespace platform::screen::qt
