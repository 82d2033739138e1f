// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program's Send command on the Qt screen against an emulated
// cutter: the progress dialog's labels name the cutter and explain a cutter
// that holds the job, and afterwards the main window tells what happened,
// with room for every line, and on the screen whatever the names' lengths.
#include "Events.h"
#include "SimpleApp.h"
#include "running_program.h"
#include "emulated_usb.h"
#include "qt_screen.h"
#include "toolbox/toolbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "chooser_answer.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const QString kWaitText = QStringLiteral("The cutter asked to wait: it takes more when it has cut what it holds");

std::string WriteJob(const std::string& name = "story.plt") {
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out << std::string(3000, 'x');
  return path;
}

// Answers the file chooser with `path` once it is up.
bool AnswerChooser(const std::string& path) {
  auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  if (chooser == nullptr || !chooser->isVisible()) return false;
  support::TypeAndOpen(*chooser, path);
  return true;
}

// The texts of the labels of the visible window titled `title`.
std::vector<QString> LabelsOf(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || widget->windowTitle() != title || qobject_cast<QFileDialog*>(widget) != nullptr)
      continue;
    std::vector<QString> texts;
    for (QLabel* label : widget->findChildren<QLabel*>()) texts.push_back(label->text());
    return texts;
  }
  return {};
}

bool Contains(const std::vector<QString>& texts, const QString& text) {
  for (const QString& shown : texts)
    if (shown == text) return true;
  return false;
}

TEST(JobStoryOnQt, TheDialogNamesTheCutterExplainsTheWaitAndTheWindowTellsTheOutcome) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.HoldEveryWrite(true);
  const std::string job = WriteJob();
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  ASSERT_EQ(app.currentUSBDevice, 0);
  EventRecord event;
  while (WaitNextEvent(highLevelEventMask, &event, 1, nullptr)) {
  }

  bool destinationShown = false;
  bool waitShown = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (AnswerChooser(job)) return;
    const std::vector<QString> labels = LabelsOf(QStringLiteral("story.plt"));
    if (Contains(labels, QString::fromUtf8("\u201cstory.plt\u201d to USB cutter Roland-Test Cutter")))
      destinationShown = true;
    if (!waitShown && Contains(labels, kWaitText)) {
      waitShown = true;
      cutter.HoldEveryWrite(false);
      cutter.CompleteHeldWrites();
    }
  });
  watch.start(20);
  // Whatever goes wrong, the held writes end.
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [&] {
    cutter.HoldEveryWrite(false);
    cutter.CompleteHeldWrites();
  });
  bound.start(15000);
  const int widthBefore =
      static_cast<platform::screen::qt::QtScreen&>(platform::toolbox::TheScreen()).main_window().width();
  app.DoSendCommand(false);
  watch.stop();
  bound.stop();

  EXPECT_TRUE(destinationShown) << "the dialog did not name the cutter";
  EXPECT_TRUE(waitShown) << "the held cutter was not explained";
  EXPECT_EQ(cutter.Bytes().size(), 3008u);

  auto& screen = static_cast<platform::screen::qt::QtScreen&>(platform::toolbox::TheScreen());
  QLabel& status = screen.main_window().status();
  const QStringList lines = status.text().split(u'\n');
  ASSERT_EQ(lines.size(), 4) << status.text().toStdString();
  EXPECT_TRUE(lines[2].isEmpty());
  EXPECT_TRUE(lines[3].startsWith(
      QString::fromUtf8("Sent \u201cstory.plt\u201d (2.9 KB) to USB cutter Roland-Test Cutter in ")))
      << lines[3].toStdString();
  // Every line has room once the loop has laid the window out again: it
  // grew in height, a line too long for its width wrapping, and kept its
  // width.
  QApplication::processEvents();
  EXPECT_GE(status.height(), status.heightForWidth(status.width()))
      << "window height " << screen.main_window().height();
  EXPECT_EQ(screen.main_window().width(), widthBefore);
}

// A long file name or a long cutter name never widens the main window past
// the screen: the outcome line shortens the file's name in its middle, and
// lines still too long wrap, each with room to show.
struct WideCase {
  const char* name;
  std::string fileName;
  std::string cutterName;
};

class WideLines : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideLines, KeepTheMainWindowOnTheScreen) {
  const WideCase& c = GetParam();
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.productName = c.cutterName;
  usb.Add(model);
  const std::string job = WriteJob(c.fileName);
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  EventRecord event;
  while (WaitNextEvent(highLevelEventMask, &event, 1, nullptr)) {
  }
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] { AnswerChooser(job); });
  watch.start(20);
  app.DoSendCommand(false);
  watch.stop();
  QApplication::processEvents();

  auto& screen = static_cast<platform::screen::qt::QtScreen&>(platform::toolbox::TheScreen());
  QWidget& window = screen.main_window();
  QLabel& status = screen.main_window().status();
  const QStringList lines = status.text().split(u'\n');
  ASSERT_EQ(lines.size(), 4) << status.text().toStdString();
  ASSERT_TRUE(lines[3].startsWith(QStringLiteral("Sent "))) << lines[3].toStdString();
  if (c.fileName.size() > 48) {
    const QString name = QString::fromStdString(c.fileName);
    EXPECT_TRUE(lines[3].contains(QString::fromUtf8("\u201c") + name.left(23) + QString::fromUtf8("\u2026") +
                                  name.right(23) + QString::fromUtf8("\u201d")))
        << lines[3].toStdString();
  }
  const QRect available = window.screen()->availableGeometry();
  EXPECT_LE(window.frameGeometry().width(), available.width());
  EXPECT_LE(window.frameGeometry().height(), available.height());
  // Every line has room, wrapped or not.
  const int needed = status.wordWrap() ? status.heightForWidth(status.width()) : status.sizeHint().height();
  EXPECT_GE(status.height(), needed) << "window " << window.width() << "x" << window.height();
  if (!status.wordWrap()) {
    EXPECT_GE(status.width(), status.sizeHint().width());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, WideLines,
    ::testing::Values(WideCase{"LongFileName", std::string(120, 'a') + std::string(116, 'b') + ".plt", "Test Cutter"},
                      WideCase{"LongCutterName", "story.plt",
                               "Test Cutter with a product string that goes on and on about itself until there is "
                               "hardly any room left in the USB string"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
