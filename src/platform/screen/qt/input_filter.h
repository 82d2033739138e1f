// The one application-wide event filter: presses and keys in our windows
// become event records for the Toolbox. Nothing here starts a nested loop;
// the program does that after WaitNextEvent returns.
#pragma once

#include "input_channel.h"

#include <QObject>
#include <QPointer>

class QMenuBar;

namespace platform::screen::qt {

class MenuBarView;

class InputFilter : public QObject {
  Q_OBJECT

 public:
  // The filter goes with `parent`; the bar and the view may go before it.
  InputFilter(InputChannel& input, QMenuBar& bar, const MenuBarView& view, QObject* parent);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OnBar(const QWidget& widget) const;

  InputChannel& input_;
  QPointer<QMenuBar> bar_;
  QPointer<const MenuBarView> view_;
};

}  // namespace platform::screen::qt
