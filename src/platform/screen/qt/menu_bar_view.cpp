// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu_bar_view.h"

#include "LocalizedText.h"
#include "geometry.h"
#include "plain_text.h"
#include "signal_watch.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <cctype>

namespace platform::screen::qt {
namespace {

constexpr qlonglong kQuitItem = -1;
// Submenus may name each other; a cycle stops here instead of recursing.
constexpr int kMaxSubmenuDepth = 8;

const MenuModel* FindMenu(const MenuBarModel& bar, short id) {
  for (const auto* list : {&bar.bar, &bar.submenus}) {
    for (const auto& menu : *list) {
      if (menu.id == id) return &menu;
    }
  }
  return nullptr;
}

// "Ctrl+S" as the session's language names the key (Strg+S in German): the
// text only, never a shortcut, so that the key still reaches the program.
QString KeyEquivalentText(char key) {
  const auto letter = Qt::Key(std::toupper(static_cast<unsigned char>(key)));
  return QKeySequence(Qt::CTRL | letter).toString(QKeySequence::NativeText);
}

// Menu texts are literal: no mnemonic, and nothing but the key equivalent in
// the shortcut column.
QString ItemText(const MenuItemModel& item) {
  QString text = LiteralMnemonicText(item.text);
  if (item.commandKey != 0) {
    text += QLatin1Char('\t') + KeyEquivalentText(item.commandKey);
  }
  return text;
}

// Gives each title the first letter not taken by an earlier one, for Alt access.
std::vector<QString> TitleTexts(const std::vector<MenuModel>& menus) {
  std::vector<QString> texts;
  QString used;
  for (const auto& menu : menus) {
    const QString title = WithoutControls(menu.title);
    QString text;
    bool marked = false;
    for (QChar c : title) {
      if (!marked && c.isLetterOrNumber() && !used.contains(c.toLower())) {
        text += u'&';
        used += c.toLower();
        marked = true;
      }
      text += c == u'&' ? QStringLiteral("&&") : QString(c);
    }
    texts.push_back(text);
  }
  return texts;
}

// What decides whether the actions can be reused: menus, items, separators
// and submenus. Texts, marks and states are pushed into existing actions.
std::string Shape(const MenuBarModel& bar) {
  std::string shape;
  auto add = [&](const MenuModel& menu) {
    shape += std::to_string(menu.id) + '[';
    for (const auto& item : menu.items) shape += item.separator ? "-," : std::to_string(item.submenuId) + ',';
    if (menu.items.empty()) shape += menu.emptyText;
    shape += ']';
  };
  for (const auto& menu : bar.bar) add(menu);
  shape += '|';
  for (const auto& menu : bar.submenus) add(menu);
  return shape;
}

class TitleHighlight : public QProxyStyle {
 public:
  void SetTitle(const QString& title) { title_ = title; }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item && !title_.isEmpty() && item->text == title_) {
      QStyleOptionMenuItem lit = *item;
      lit.state |= State_Selected | State_Sunken;
      QProxyStyle::drawControl(element, &lit, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

 private:
  QString title_;
};

}  // namespace

MenuBarView::MenuBarView(QMenuBar& bar, InputChannel& input, QObject* parent)
    : QObject(parent), bar_(bar), input_(input), style_(std::make_unique<TitleHighlight>()) {
  // The proxy follows the application's style; the bar does not own it.
  bar_.setStyle(style_.get());
}

MenuBarView::~MenuBarView() {
  for (auto& menu : menus_) delete menu.data();
}

void MenuBarView::Show(const MenuBarModel& model) {
  if (Shape(model) != shape_) Build(model);
  Push(model);
  QString lit;
  for (const Entry& entry : entries_) {
    if (entry.item == 0 && entry.menu_id == model.highlightedMenu) lit = entry.action->text();
  }
  static_cast<TitleHighlight&>(*style_).SetTitle(lit);
  bar_.update();
}

void MenuBarView::Build(const MenuBarModel& model) {
  bar_.clear();
  for (auto& menu : menus_) delete menu.data();
  menus_.clear();
  entries_.clear();
  shape_ = Shape(model);

  const std::vector<QString> titles = TitleTexts(model.bar);
  for (std::size_t i = 0; i < model.bar.size(); ++i) {
    auto* menu = new QMenu(titles[i], &bar_);
    bar_.addMenu(menu);
    menus_.emplace_back(menu);
    entries_.push_back({menu->menuAction(), model.bar[i].id, 0});
    AddItems(*menu, model.bar[i], model, 0);
    if (i == 0) {
      // The screen's own Quit, where the system puts it on the original desktop.
      menu->addSeparator();
      QAction* quit =
          menu->addAction(QString::fromUtf8(LocalizedText("Screen", "Quit")) + u'\t' + KeyEquivalentText('Q'));
      quit->setData(kQuitItem);
    }
  }
}

void MenuBarView::AddItems(QMenu& menu, const MenuModel& model, const MenuBarModel& bar, int depth) {
  if (model.items.empty() && !model.emptyText.empty()) {
    // Says why the menu is empty; not an item of the menu, so never chosen.
    QAction* note = menu.addAction(LiteralMnemonicText(model.emptyText));
    note->setEnabled(false);
    return;
  }
  for (std::size_t i = 0; i < model.items.size(); ++i) {
    const MenuItemModel& item = model.items[i];
    const int number = int(i) + 1;
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    const MenuModel* sub = item.submenuId != 0 && depth < kMaxSubmenuDepth ? FindMenu(bar, item.submenuId) : nullptr;
    QAction* action;
    if (sub) {
      auto* submenu = new QMenu(&menu);
      action = menu.addMenu(submenu);
      AddItems(*submenu, *sub, bar, depth + 1);
    } else {
      action = menu.addAction(QString());
      action->setData((qlonglong(model.id) << 16) | number);
    }
    entries_.push_back({action, model.id, number});
  }
}

void MenuBarView::Push(const MenuBarModel& model) {
  const std::vector<QString> titles = TitleTexts(model.bar);
  for (const Entry& entry : entries_) {
    const MenuModel* menu = FindMenu(model, entry.menu_id);
    if (!menu) continue;
    if (entry.item == 0) {
      for (std::size_t i = 0; i < model.bar.size(); ++i) {
        if (model.bar[i].id == entry.menu_id) entry.action->setText(titles[i]);
      }
      entry.action->setEnabled(menu->enabled);
      continue;
    }
    if (entry.item > int(menu->items.size())) continue;
    const MenuItemModel& item = menu->items[entry.item - 1];
    entry.action->setText(ItemText(item));
    entry.action->setEnabled(item.enabled && menu->enabled);
    // Checkable only while checked: an unchecked checkable item shows an
    // empty box in some styles, which reads as an option, not a choice.
    entry.action->setCheckable(item.mark != 0);
    entry.action->setChecked(item.mark != 0);
  }
}

bool MenuBarView::Contains(Point where) const {
  if (!bar_.isVisible()) return false;
  return QRect(bar_.mapToGlobal(QPoint(0, 0)), bar_.size()).contains(ToQPoint(where));
}

QAction* MenuBarView::TitleForMnemonic(const QKeySequence& key) const {
  for (QAction* action : bar_.actions()) {
    if (action->isEnabled() && QKeySequence::mnemonic(action->text()) == key) return action;
  }
  return nullptr;
}

long MenuBarView::Track(const MenuBarModel& model, Point where, int signal_fd, std::span<const int> device_fds) {
  Show(model);
  QAction* title = bar_.actionAt(bar_.mapFromGlobal(ToQPoint(where)));
  if (!title || !title->isEnabled() || !title->menu()) return 0;

  QEventLoop loop;
  qlonglong chosen = 0;
  bool triggered = false;
  // Every menu's triggered, so that an item of a submenu counts as well.
  std::vector<QMetaObject::Connection> connections;
  auto end_if_closed = [&loop] {
    if (!QApplication::activePopupWidget()) loop.quit();
  };
  for (QMenu* menu : bar_.findChildren<QMenu*>()) {
    connections.push_back(connect(menu, &QMenu::triggered, &loop, [&](QAction* action) {
      if (triggered) return;
      triggered = true;
      chosen = action->data().toLongLong();
      loop.quit();
    }));
    // Sliding to another title hides one menu and shows the next in the same
    // turn; look only once that turn is over.
    connections.push_back(connect(menu, &QMenu::aboutToHide, &loop,
                                  [&loop, end_if_closed] { QTimer::singleShot(0, &loop, end_if_closed); }));
  }
  // In case a popup closes without telling (a window system taking the grab).
  QTimer watchdog;
  connect(&watchdog, &QTimer::timeout, &loop, end_if_closed);
  watchdog.start(100);

  // A signal closes the menus: the choice is then nothing. So does a device
  // that came or went: the menus list the devices as they were, and the
  // program lists them again only once this tracking has returned.
  const auto close_all = [&loop] {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    loop.quit();
  };
  SignalWatch watch(signal_fd, close_all);
  std::vector<std::unique_ptr<SignalWatch>> device_watches;
  for (int fd : device_fds) device_watches.push_back(std::make_unique<SignalWatch>(fd, close_all));
  const auto devices_changed = [&device_watches] {
    for (const auto& device_watch : device_watches) {
      if (device_watch->fired()) return true;
    }
    return false;
  };

  tracking_ = true;
  bar_.setActiveAction(title);
  if (QApplication::activePopupWidget()) loop.exec();
  tracking_ = false;
  for (auto& connection : connections) disconnect(connection);

  // Escape leaves the bar in keyboard mode with the focus; give it back.
  if (bar_.hasFocus()) bar_.clearFocus();
  if (!triggered || watch.fired() || devices_changed()) return 0;
  if (chosen == kQuitItem) {
    input_.PostAppleEvent(kQuitEvent);
    return 0;
  }
  return long(chosen);
}

}  // namespace platform::screen::qt
