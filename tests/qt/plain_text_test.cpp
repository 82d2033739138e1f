// SPDX-License-Identifier: GPL-3.0-or-later
// What a device or a file name says is shown as text: alerts, dialog items,
// window titles and menu items never take it as markup, a mnemonic, the
// modified mark or a shortcut column.
#include "screen_fixture.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace plotfeed_test {
namespace {

using platform::screen::AlertModel;
using platform::screen::DialogItemModel;
using platform::screen::ItemKind;
using platform::screen::WindowModel;

// A product string or file name that looks like markup and holds every
// metacharacter of Qt's texts.
const std::string kHostile = "<h1>Big</h1><a href=\"https://example.com\">link</a> Save & Send [*]";
const QString kShown = QString::fromStdString(kHostile);

// Labels with text: each shows its text literally.
void ExpectPlainLabels(const QWidget& widget, const QString& expected) {
  bool found = false;
  for (const QLabel* label : widget.findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    if (label->text() == expected) found = true;
  }
  EXPECT_TRUE(found) << "no label shows " << expected.toStdString();
}

// A button shows its text whole, with no key of its own.
void ExpectLiteralButton(const QAbstractButton& button, const QString& expected) {
  EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty()) << button.text().toStdString();
  EXPECT_EQ(QString(button.text()).replace(QStringLiteral("&&"), QStringLiteral("&")), expected);
}

TEST_F(ScreenTest, AlertLinesTitleAndButtonsArePlainText) {
  WhenNested([] {
    auto& box = *qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    ExpectPlainLabels(box, kShown);
    ExpectPlainLabels(box, QStringLiteral("File \u201C") + kShown + QStringLiteral("\u201D"));
    EXPECT_EQ(box.windowHandle()->title(), kShown);
    for (QAbstractButton* button : box.buttons()) {
      if (button->text().startsWith(u'<')) ExpectLiteralButton(*button, kShown);
    }
    box.close();
  });
  screen_->RunAlert(AlertModel{kHostile, {kHostile, "File \u201C" + kHostile + "\u201D"}, {kHostile, "Cancel"}});
}

TEST_F(ScreenTest, DialogItemsAndTheWindowTitleArePlainText) {
  WindowModel window;
  window.id = 9;
  window.title = kHostile;
  window.bounds = Rect{100, 120, 200, 520};
  window.items.push_back(DialogItemModel{ItemKind::kButton, Rect{60, 220, 80, 390}, kHostile});
  window.items.push_back(DialogItemModel{ItemKind::kStaticText, Rect{10, 10, 50, 390}, kHostile});
  screen_->ShowWindow(window);
  auto* shown = screen_->window(window.id);
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  ExpectPlainLabels(*shown, kShown);
  ExpectLiteralButton(*shown->findChild<QPushButton*>(), kShown);
  EXPECT_EQ(shown->windowHandle()->title(), kShown);
}

TEST_F(ScreenTest, MenuItemsShowTheirTextLiterallyWithNothingInTheShortcutColumn) {
  auto model = model_;
  model.bar[1].items.push_back(platform::screen::MenuItemModel{"Roland-" + kHostile + "\tCtrl+X\x01"});
  screen_->ShowMenuBar(model);
  QMenu& send = *bar().actions().at(1)->menu();
  const QAction* item = send.actions().back();
  EXPECT_FALSE(item->text().contains(u'\t')) << item->text().toStdString();
  EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty()) << item->text().toStdString();
  EXPECT_EQ(QString(item->text()).replace(QStringLiteral("&&"), QStringLiteral("&")),
            QStringLiteral("Roland-") + kShown + QStringLiteral(" Ctrl+X "));
  // A key equivalent still has its column.
  EXPECT_EQ(send.actions().at(0)->text(), QStringLiteral("Via Serial\tCtrl+S"));
}

}  // namespace
}  // namespace plotfeed_test
