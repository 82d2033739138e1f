// SPDX-License-Identifier: GPL-3.0-or-later
// The look at a job on the Qt screen, through the whole program: the alert
// before a PDF (Return and Escape keep it back, Send Anyway sends it
// whole), and the progress dialog's drawing of an HP-GL job, whose pixels
// show the part taken in one colour and the rest in another as it goes.
#include "Events.h"
#include "Files.h"
#include "JobLook.h"
#include "MacMemory.h"
#include "SimpleApp.h"
#include "emulated_usb.h"
// After the emulated devices: glib's headers name a member `signals`.
#include "drawing_item.h"
#include "program_window.h"
#include "running_program.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// Runs `act` once `found` gives a widget, polling every 20 ms for at most
// 5 s.
template <typename Found, typename Act>
void WhenShown(Found found, Act act, int tries = 250) {
  QTimer::singleShot(20, qApp, [found, act, tries] {
    if (auto* widget = found()) {
      act(*widget);
    } else if (tries > 0) {
      WhenShown(found, act, tries - 1);
    }
  });
}

QMessageBox* OpenAlert() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

struct AnswerCase {
  const char* name;
  std::function<void(QMessageBox&)> answer;
  bool sent;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class NoCutterJobOnQt : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(NoCutterJobOnQt, SendsOnlyWhenTheUserSaysSo) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  ASSERT_EQ(app.currentUSBDevice, 0);
  Bytes pdf(2000, 'x');
  const std::string head = "%PDF-1.5\n";
  std::copy(head.begin(), head.end(), pdf.begin());
  const std::string path = WriteFile("qt-design.pdf", pdf);
  FSRef ref;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);

  QString defaultButton;
  WhenShown(OpenAlert, [&](QMessageBox& box) {
    if (box.defaultButton() != nullptr) defaultButton = box.defaultButton()->text();
    GetParam().answer(box);
  });
  app.DoSendFile(false, &ref);

  EXPECT_EQ(defaultButton, "Cancel");
  Bytes expected;
  if (GetParam().sent) {
    expected = pdf;
    expected.resize((expected.size() + 31) / 32 * 32, 0);
  }
  EXPECT_EQ(cutter.Bytes(), expected);
}

QAbstractButton* ButtonNamed(QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == text) return button;
  return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NoCutterJobOnQt,
    ::testing::Values(AnswerCase{"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
                      AnswerCase{"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
                      AnswerCase{"SendAnyway",
                                 [](QMessageBox& box) {
                                   if (QAbstractButton* go = ButtonNamed(box, "Send Anyway")) go->click();
                                 },
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

platform::screen::qt::DrawingItem* ShownDrawing() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<platform::screen::qt::ProgramWindow*>(widget);
    if (window == nullptr || !window->isVisible()) continue;
    for (auto* item : window->findChildren<platform::screen::qt::DrawingItem*>())
      if (item->drawing() != nullptr) return item;
  }
  return nullptr;
}

// Pixels of `image` near `colour`.
int PixelsNear(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) <
          40)
        ++n;
    }
  return n;
}

TEST(JobDrawingOnQt, ShowsThePartTakenInAnotherColourAsTheJobGoes) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.SetLatency(std::chrono::milliseconds(10));
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  ASSERT_EQ(app.currentUSBDevice, 0);

  // A ladder of 1500 rungs, 100 mm wide: some 30 KB, over a second at the
  // cutter's pace.
  std::string job = "IN;SP1;";
  for (int i = 0; i < 1500; ++i) job += "PU0," + std::to_string(i * 8) + ";PD4000," + std::to_string(i * 8) + ";";
  job += "PU;";
  Handle data = NewHandle(Size(job.size()));
  ASSERT_NE(data, nullptr);
  std::memcpy(*data, job.data(), job.size());
  const JobLook look = LookAtJob(*data, job.size(), kJobLookBounds);
  ASSERT_TRUE(look.understood);
  app.jobLook = &look;

  int doneMid = -1, restMid = -1;
  WhenShown(ShownDrawing, [&](platform::screen::qt::DrawingItem&) {
    // Part-way: some of the job taken, not all of it.
    QTimer::singleShot(500, qApp, [&] {
      platform::screen::qt::DrawingItem* shown = ShownDrawing();
      if (shown == nullptr) return;
      const QImage mid = shown->grab().toImage();
      doneMid = PixelsNear(mid, shown->palette().color(QPalette::Highlight));
      restMid = PixelsNear(mid, shown->palette().color(QPalette::WindowText));
    });
  });
  CFStringRef title = CFStringCreateWithCString(kCFAllocatorDefault, "ladder.plt", kCFStringEncodingUTF8);
  EXPECT_EQ(app.DoSendUSBData(data, title), noErr);
  CFRelease(title);
  app.jobLook = nullptr;
  DisposeHandle(data);

  EXPECT_EQ(cutter.Bytes().size(), (job.size() + 31) / 32 * 32);
  ASSERT_GE(doneMid, 0) << "the dialog was gone before the middle of the job";
  EXPECT_GT(doneMid, 100) << "the part taken was not drawn in its colour";
  EXPECT_GT(restMid, 100) << "the part still to come was not drawn";
}

// The chooser of the Send command shows the drawing and size of the file
// selected, and nothing once a file the reader does not understand is.
TEST(ChooserPreviewOnQt, ShowsTheSelectedJobsDrawingAndSize) {
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  // The screen's start-up events ('oapp') go as the main loop's first pass
  // would take them.
  EventRecord event;
  while (WaitNextEvent(everyEvent, &event, 0, nullptr)) {
  }
  const std::string job = "IN;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;";
  const std::string path = WriteFile("qt-rect.plt", Bytes(job.begin(), job.end()));
  const std::string other = WriteFile("qt-notes.txt", Bytes(40, 'n'));

  bool drawnJob = false, drawnOther = true;
  QString captionJob, captionOther = "not seen";
  const auto chooser = [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); };
  WhenShown(chooser, [&](QFileDialog& dialog) {
    const auto look = [&dialog](bool& drawn, QString& caption) {
      auto* panel = dialog.findChild<QWidget*>(QStringLiteral("preview"));
      if (panel == nullptr) return;
      auto* drawing = panel->findChild<platform::screen::qt::DrawingItem*>();
      auto* label = panel->findChild<QLabel*>();
      drawn = drawing != nullptr && drawing->drawing() != nullptr && drawing->isVisible();
      caption = label != nullptr ? label->text() : QString();
    };
    // The user types the file's name in the name field, as after a click
    // in the list.
    dialog.setDirectory(QFileInfo(QString::fromStdString(path)).absolutePath());
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) return;
    const auto type = [&](const std::string& file, bool& drawn, QString& caption) {
      name->clear();
      QTest::keyClicks(name, QFileInfo(QString::fromStdString(file)).fileName());
      look(drawn, caption);
    };
    type(path, drawnJob, captionJob);
    type(other, drawnOther, captionOther);
    dialog.reject();
  });
  FSRef ref;
  EXPECT_EQ(app.DoChooseFile(&ref), userCanceledErr);
  EXPECT_TRUE(drawnJob);
  EXPECT_EQ(captionJob, QString::fromUtf8("100 \u00d7 50 mm"));
  EXPECT_FALSE(drawnOther);
  EXPECT_EQ(captionOther, QString());
}

}  // namespace
