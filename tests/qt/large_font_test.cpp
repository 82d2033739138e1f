// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog and the alerts size their items from the font and the
// text: at the default font the dialog's rectangles are its layout; at a
// large system font every line has room and "RTS/CTS" stays whole; on a
// screen scaled by two the alerts' icons are drawn at its pixel ratio. The
// whole program on the Qt screen, against an emulated serial port.
#include "Dialogs.h"
#include "Events.h"
#include "MacMemory.h"
#include "MacWindows.h"
#include "SerialTesting.h"
#include "SimpleApp.h"
#include "TextUtils.h"
#include "emulated_serial.h"
#include "program_window.h"
#include "running_program.h"
#include "text_item.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::screen::qt::ProgramWindow;
using platform::screen::qt::TextItem;

ProgramWindow* Dialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<ProgramWindow*>(widget);
    if (window != nullptr && window->isVisible()) return window;
  }
  return nullptr;
}

// Saved for a look when PLOTFEED_PICTURES names a folder.
void Picture(QWidget& widget, const QString& name) {
  if (const char* folder = std::getenv("PLOTFEED_PICTURES"))
    widget.grab().save(QString::fromUtf8(folder) + u'/' + name);
}

void UseFontSize(int points) {
  if (points == 0) return;
  QFont font = QApplication::font();
  font.setPointSize(points);
  QApplication::setFont(font);
}

// The item rectangles the program gave the front dialog, 1-based as its
// items, in the window.
std::vector<QRect> ModelRects() {
  std::vector<QRect> rects;
  DialogRef dialog = GetDialogFromWindow(FrontWindow());
  if (dialog == nullptr) return rects;
  for (DialogItemIndex item = 1; item <= CountDITL(dialog); ++item) {
    DialogItemType kind = 0;
    Handle handle = nullptr;
    Rect box{};
    GetDialogItem(dialog, item, &kind, &handle, &box);
    rects.push_back(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top));
  }
  return rects;
}

// What a user sees clipped or broken in `dialog`, one line each; empty when
// every text and the button's label have room.
std::vector<std::string> Clipped(const ProgramWindow& dialog) {
  std::vector<std::string> faults;
  const auto items = dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (const QWidget* item : items) {
    if (!dialog.rect().contains(item->geometry())) faults.push_back("an item reaches out of the window");
    for (const QWidget* other : items)
      if (other != item && other->geometry().intersects(item->geometry())) faults.push_back("two items overlap");
  }
  for (const TextItem* text : dialog.findChildren<TextItem*>()) {
    const QStringList lines = text->Lines();
    const std::string name = text->text().toStdString();
    if (text->contentsRect().height() < int(lines.size()) * text->fontMetrics().lineSpacing())
      faults.push_back("no room for every line of \"" + name + "\"");
    for (const QString& line : lines)
      if (text->fontMetrics().horizontalAdvance(line) > text->contentsRect().width())
        faults.push_back("a line wider than its item: \"" + line.toStdString() + "\"");
    const auto withoutSpaces = [](QString t) { return t.remove(u' ').remove(u'\n'); };
    if (withoutSpaces(lines.join(QString())) != withoutSpaces(text->text()))
      faults.push_back("lines lose text of \"" + name + "\"");
    if (text->text().contains(QStringLiteral("RTS/CTS")) && !lines.join(u'\n').contains(QStringLiteral("RTS/CTS")))
      faults.push_back("\"RTS/CTS\" broken in \"" + name + "\"");
  }
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QSize label = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    if (label.width() > room.width() || label.height() > room.height())
      faults.push_back("the button's label fills it: \"" + button->text().toStdString() + "\"");
  }
  return faults;
}

struct FontCase {
  const char* name;
  int points;  // 0: the default font
};
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class ProgressDialogFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(ProgressDialogFont, GivesEveryLineRoomAndKeepsWordsWhole) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  serial_testing::SetCloseTimings(30s, 10ms);
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  ASSERT_EQ(app.currentSerialPort, 0);
  UseFontSize(GetParam().points);

  bool seen = false;
  std::vector<std::string> faults;
  std::vector<QRect> model;
  std::vector<QRect> shown;
  QSize modelSize;
  QSize shownSize;
  QRect frame;
  // The pty takes some KB and then holds the rest: the dialog stays up
  // until Escape.
  QTimer::singleShot(400, qApp, [&] {
    ProgramWindow* dialog = Dialog();
    if (dialog == nullptr) return;
    seen = true;
    Picture(*dialog, QStringLiteral("progress-%1.png").arg(GetParam().name));
    faults = Clipped(*dialog);
    model = ModelRects();
    for (const QWidget* item : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      shown.push_back(item->geometry());
    Rect bounds{};
    GetWindowPortBounds(FrontWindow(), &bounds);
    modelSize = QSize(bounds.right - bounds.left, bounds.bottom - bounds.top);
    shownSize = dialog->size();
    frame = dialog->frameGeometry();
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
  });
  QTimer::singleShot(8000, qApp, [] {
    if (ProgramWindow* dialog = Dialog()) QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
  });
  Handle data = NewHandle(60000);
  ASSERT_NE(data, nullptr);
  CFStringRef title = CFStringCreateWithCString(
      kCFAllocatorDefault, "a-sign-for-the-bakery-on-the-corner-of-main-street-v3.plt", kCFStringEncodingUTF8);
  app.DoSendSerialData(data, title);
  CFRelease(title);
  DisposeHandle(data);

  ASSERT_TRUE(seen) << "the dialog was not up";
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_TRUE(QApplication::primaryScreen()->availableGeometry().contains(frame));
  if (GetParam().points == 0) {
    // The resource's rectangles are the layout.
    EXPECT_EQ(shown, model);
    EXPECT_EQ(shownSize, modelSize);
  } else {
    EXPECT_GT(shownSize.height(), modelSize.height()) << "the dialog did not grow for the font";
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, ProgressDialogFont,
                         ::testing::Values(FontCase{"DefaultFont", 0}, FontCase{"FifteenPoints", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs alert `alertID` and hands the box to `look` once it is shown; the box
// is then dismissed.
template <typename Look>
void LookAtAlert(SInt16 alertID, Look look) {
  bool seen = false;
  QTimer::singleShot(300, qApp, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen = true;
    look(*box);
    box->done(0);
  });
  QTimer::singleShot(5000, qApp, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
  });
  Alert(alertID, nullptr);
  EXPECT_TRUE(seen) << "alert " << alertID << " was not up";
}

// The screen's start-up Apple event ('oapp') is taken, not left in the queue.
void TakeStartUpEvent() {
  EventRecord event;
  while (WaitNextEvent(highLevelEventMask, &event, 1, nullptr)) {
  }
}

void SetReason(const char* reason) {
  Str255 text;
  CopyCStringToPascal(reason, text);
  ParamText(text, nullptr, nullptr, nullptr);
}

TEST(AlertsAtLargeFont, EveryLineHasRoom) {
  plotfeed::testing::RunningProgram program;
  TakeStartUpEvent();
  UseFontSize(15);
  SetReason("Serial port ttyUSB0 (9600 baud, 8 data bits, no parity, 1 stop bit, RTS/CTS): the cable was pulled out.");
  for (SInt16 alertID : {SInt16(kAboutAlertID), SInt16(130)}) {
    LookAtAlert(alertID, [&](QMessageBox& box) {
      Picture(box, QStringLiteral("alert-%1.png").arg(alertID));
      for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull() || label->text().isEmpty()) continue;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        EXPECT_TRUE(box.rect().contains(label->geometry())) << label->text().toStdString();
      }
      EXPECT_TRUE(box.screen()->availableGeometry().contains(box.frameGeometry()));
    });
  }
}

// Drawn at the screen's pixel ratio, at the size the box gives its icon:
// twice as many pixels each way, not the same pixels enlarged.
TEST(AlertsOnAScaledScreen, DrawTheirIconsAtThePixelRatio) {
  // Read when the Qt screen starts, at the first Toolbox call.
  setenv("QT_SCALE_FACTOR", "2", 1);
  plotfeed::testing::RunningProgram program;
  TakeStartUpEvent();
  SetReason("The cutter was unplugged.");
  for (SInt16 alertID : {SInt16(kAboutAlertID), SInt16(130)}) {
    LookAtAlert(alertID, [&](QMessageBox& box) {
      ASSERT_EQ(box.devicePixelRatio(), 2.0);
      const QPixmap icon = box.iconPixmap();
      ASSERT_FALSE(icon.isNull());
      EXPECT_EQ(icon.devicePixelRatio(), 2.0) << "alert " << alertID;
      EXPECT_EQ(icon.size(), icon.deviceIndependentSize().toSize() * 2) << "alert " << alertID;
      Picture(box, QStringLiteral("alert-%1-scaled.png").arg(alertID));
    });
  }
}

}  // namespace
