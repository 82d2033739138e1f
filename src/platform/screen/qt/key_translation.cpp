// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_translation.h"

#include "geometry.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::screen::qt {
namespace {

// Builds Toolbox event records from Qt keys and presses. TranslateKey drops bare modifier keys,
// then looks the key up in kSpecialKeys for its key code, while CharCode picks the character on
// its own; ToModifiers supplies the flags for key and mouse records alike. Nothing is kept between
// calls, but TranslateKey also reads the live cursor and button state.
bool IsModifierOnly(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_unknown:
      return true;
    default:
      return false;
  }
}

// The virtual key codes the program may look at (a US keyboard's codes).
struct SpecialKey {
  int qt_key;
  UInt8 key_code;
  UInt8 char_code;
};
constexpr SpecialKey kSpecialKeys[] = {
    {Qt::Key_Escape, kEscapeKeyCode, 0x1B},
    {Qt::Key_Return, 0x24, 0x0D},
    {Qt::Key_Enter, 0x4C, 0x03},
    {Qt::Key_Tab, 0x30, 0x09},
    {Qt::Key_Space, 0x31, 0x20},
    {Qt::Key_Backspace, 0x33, 0x08},
    {Qt::Key_Delete, 0x75, 0x7F},
    {Qt::Key_Left, 0x7B, 0x1C},
    {Qt::Key_Right, 0x7C, 0x1D},
    {Qt::Key_Down, 0x7D, 0x1F},
    {Qt::Key_Up, 0x7E, 0x1E},
    {Qt::Key_Period, 0x2F, '.'},
};

const SpecialKey* FindSpecial(int key) {
  for (const auto& special : kSpecialKeys) {
    if (special.qt_key == key) return &special;
  }
  return nullptr;
}

UInt8 CharCode(const QKeyEvent& event) {
  const int key = event.key();
  if (event.modifiers() & Qt::ControlModifier) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      const char base = (event.modifiers() & Qt::ShiftModifier) ? 'A' : 'a';
      return UInt8(base + (key - Qt::Key_A));
    }
    // Digits and punctuation keep their Qt key value, which equals ASCII here; Shift has no
    // further effect on them.
    if (key >= 0x20 && key <= 0x7E) return UInt8(key);
  }
  // Control characters and 0x7F are refused here and fall through to the table. Keypad Enter thus
  // gives 0x03, although its text is usually a carriage return.
  const QString text = event.text();
  if (!text.isEmpty() && text.front().unicode() >= 0x20 && text.front().unicode() < 0x100 &&
      text.front().unicode() != 0x7F) {
    return UInt8(text.front().unicode());
  }
  if (const SpecialKey* special = FindSpecial(key)) return special->char_code;
  return 0;
}

}  // namespace

EventModifiers ToModifiers(Qt::KeyboardModifiers modifiers, bool button_down) {
  // btnState is set while the button is up, so a press must pass button_down as true.
  EventModifiers result = button_down ? 0 : btnState;
  if (modifiers & Qt::ControlModifier) result |= cmdKey;
  if (modifiers & Qt::ShiftModifier) result |= shiftKey;
  if (modifiers & Qt::AltModifier) result |= optionKey;
  if (modifiers & Qt::MetaModifier) result |= controlKey;
  return result;
}

std::optional<EventRecord> TranslateKey(const QKeyEvent& key) {
  if (IsModifierOnly(key.key())) return std::nullopt;
  const SpecialKey* special = FindSpecial(key.key());
  // A key outside the table has code 0 and is told apart by its character alone.
  const UInt32 key_code = special ? special->key_code : 0;
  EventRecord record{};
  record.what = key.isAutoRepeat() ? autoKey : keyDown;
  // Key code in bits 8 to 15, character in the low byte: Return gives 0x240D, a plain 'a' 0x0061.
  record.message = (key_code << 8) | CharCode(key);
  record.where = ToPoint(QCursor::pos());
  record.modifiers = ToModifiers(key.modifiers(), QGuiApplication::mouseButtons() != Qt::NoButton);
  return record;
}

EventRecord MouseDownAt(QPoint global, Qt::KeyboardModifiers modifiers) {
  EventRecord record{};
  record.what = mouseDown;
  record.where = ToPoint(global);
  record.modifiers = ToModifiers(modifiers, true);
  return record;
}

}  // namespace platform::screen::qt
