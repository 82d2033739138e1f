// SPDX-License-Identifier: GPL-3.0-or-later
// Keys in our windows become keyDown records; Qt does not act on them.
#include "screen_fixture.h"

#include "key_translation.h"

#include <QTest>

#include <optional>

namespace plotfeed_test {
namespace {

// Sends key presses to the main window and checks the event records that reach the sink. A case
// pairs a Qt key and its modifiers with the character, key code and cmdKey bit its record should
// hold, and the parameterised test runs once per case. Two further tests cover auto-repeat, by
// calling the translation directly, and Ctrl+Q, which arrives as an Apple event.
struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::optional<UInt8> char_code;  // nullopt: nothing reaches the program
  UInt8 key_code;
  EventModifiers command;  // expected cmdKey bit
};

const KeyCase kKeyCases[] = {
    {"CtrlS", Qt::Key_S, Qt::ControlModifier, 's', 0, cmdKey},
    {"CtrlShiftS", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, 'S', 0, cmdKey},
    {"CtrlPeriod", Qt::Key_Period, Qt::ControlModifier, '.', 0x2F, cmdKey},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 0x1B, 0x35, 0},
    {"PlainLetter", Qt::Key_A, Qt::NoModifier, 'a', 0, 0},
    {"ShiftAlone", Qt::Key_Shift, Qt::ShiftModifier, std::nullopt, 0, 0},
    {"ControlAlone", Qt::Key_Control, Qt::ControlModifier, std::nullopt, 0, 0},
};

class KeyTest : public ScreenTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, ReachesTheProgramOnce) {
  const KeyCase& c = GetParam();
  QTest::keyPress(&main_window(), c.key, c.modifiers);
  QTest::keyRelease(&main_window(), c.key, c.modifiers);
  Pump();

  EXPECT_EQ(OpenMenu(), nullptr);
  const auto keys = sink_.OfKind(keyDown);
  // A modifier pressed alone posts no record, so there is nothing to decode and the test ends
  // here.
  if (!c.char_code) {
    EXPECT_TRUE(keys.empty());
    return;
  }
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].message & charCodeMask, *c.char_code);
  // The character sits in the low byte of the message and the key code in the byte above it. For
  // Escape the low 16 bits are 0x351B: the mask leaves 0x3500 and the shift gives 0x35.
  EXPECT_EQ((keys[0].message & keyCodeMask) >> 8, c.key_code);
  EXPECT_EQ(keys[0].modifiers & cmdKey, c.command);
  EXPECT_TRUE(sink_.OfKind(mouseDown).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyTest, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, RepeatedKeyIsAutoKey) {
  // QTest cannot mark a key sent to a window as a repeat; translate one directly.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString(), true);
  const auto record = platform::screen::qt::TranslateKey(repeat);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->what, autoKey);
  EXPECT_EQ(record->message & charCodeMask, UInt8('s'));
}

TEST_F(ScreenTest, CtrlQPostsQuitInsteadOfAKey) {
  QTest::keyClick(&main_window(), Qt::Key_Q, Qt::ControlModifier);
  Pump();
  EXPECT_TRUE(sink_.Has(FOUR_CHAR_CODE("quit")));
  EXPECT_TRUE(sink_.OfKind(keyDown).empty());
}

}  // namespace
}  // namespace plotfeed_test
