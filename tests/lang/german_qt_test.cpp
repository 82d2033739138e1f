// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in a German session on the Qt screen (offscreen),
// against an emulated cutter: what its widgets show (the menu bar and every
// menu, the progress dialog, the About box, the failure alert, the main
// window's lines) holds no English text.
#include "Events.h"
#include "SimpleApp.h"
#include "emulated_usb.h"
#include "german_locale.h"
#include "german_texts.h"
#include "qt_screen.h"
#include "running_program.h"
#include "toolbox/toolbox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::set<std::string> kOwnNames = {"sign", "plt", "Roland", "Test", "Cutter"};

std::string WriteJob() {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/sign.plt";
  std::ofstream(path, std::ios::binary) << std::string(3000, 'x');
  return path;
}

// An item's text as the user reads it: without the key equivalent's column
// (Qt's own words, "Strg+S") and without mnemonic marks.
std::string ShownText(const QAction& action) {
  QString text = action.text().section(u'\t', 0, 0);
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  return text.toStdString();
}

void AddMenu(const QMenu& menu, std::vector<std::string>& texts) {
  texts.push_back(ShownText(*menu.menuAction()));
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    texts.push_back(ShownText(*action));
    if (action->menu() != nullptr) AddMenu(*action->menu(), texts);
  }
}

// The texts of every visible window but the main window and the file
// chooser: labels, buttons, titles.
void AddWindows(const QWidget& main, std::vector<std::string>& texts) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == &main || !window->isVisible() || qobject_cast<QFileDialog*>(window) != nullptr ||
        qobject_cast<QMenu*>(window) != nullptr)
      continue;
    texts.push_back(window->windowTitle().toStdString());
    for (QLabel* label : window->findChildren<QLabel*>())
      if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (!button->text().isEmpty()) texts.push_back(button->text().remove(u'&').toStdString());
  }
}

// Answers the chooser with `path`; closes an alert with its first button.
// True when it did either.
bool AnswerModal(const std::string& path) {
  QWidget* modal = QApplication::activeModalWidget();
  if (auto* chooser = qobject_cast<QFileDialog*>(modal); chooser != nullptr && chooser->isVisible()) {
    if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      name->setText(QString::fromStdString(path));
    else
      chooser->selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
    return true;
  }
  if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && box->isVisible()) {
    if (!box->buttons().isEmpty()) QMetaObject::invokeMethod(box->buttons().front(), "click", Qt::QueuedConnection);
    return true;
  }
  return false;
}

TEST(GermanOnQt, MenusDialogAlertsAndOutcomeAreGerman) {
  support::EnterGermanLocale();
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LANGUAGE", "de", 1);
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string job = WriteJob();
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  EventRecord event;
  while (WaitNextEvent(highLevelEventMask, &event, 1, nullptr)) {
  }
  auto& screen = static_cast<platform::screen::qt::QtScreen&>(platform::toolbox::TheScreen());
  QWidget& main = screen.main_window();

  std::vector<std::string> menus;
  for (QAction* title : screen.main_window().bar().actions())
    if (title->menu() != nullptr) AddMenu(*title->menu(), menus);
  ASSERT_FALSE(menus.empty());

  // Each modal's and the dialog's texts, read as they are up.
  std::vector<std::string> windows;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    AddWindows(main, windows);
    AnswerModal(job);
  });
  watch.start(20);
  app.DoMenuCommand((long(kAppleMenuID) << 16) | kAboutItem);
  cutter.SetLatency(std::chrono::milliseconds(20));  // the dialog stays up for a few turns
  app.DoSendCommand(false);
  const std::string sent = screen.main_window().status().text().toStdString();
  cutter.SetLatency(std::chrono::microseconds(0));
  cutter.ArmFault(support::UsbFault::kStall);
  app.DoSendCommand(false);
  watch.stop();
  EXPECT_EQ(cutter.Bytes().size() >= 3008u, true);

  lang_test::ExpectNoEnglish("the menus", menus, kOwnNames);
  lang_test::ExpectNoEnglish("the dialog and the alerts", windows, kOwnNames);
  lang_test::ExpectNoEnglish("the main window after a job", {sent}, kOwnNames);
  lang_test::ExpectNoEnglish("the main window after a failure", {screen.main_window().status().text().toStdString()},
                             kOwnNames);
}

}  // namespace
