// SPDX-License-Identifier: GPL-3.0-or-later
#include "Reason.h"

#include <cstdio>

namespace plotlang {
namespace {

const char* Text(Translate translate, const char* source) { return Translated(translate, kReaderReasonTexts, source); }

}  // namespace

std::string ByteName(unsigned char byte, Translate translate) {
  if (byte >= 0x21 && byte < 0x7F) {
    const char character[2] = {char(byte), '\0'};
    //: A printable byte of the job, shown as its character in quotes.
    return Filled(Text(translate, LocalizableText("ReaderReason", "'%s'")), {character});
  }
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", byte);
  return text;
}

std::string ReasonText(const Reason& reason, Translate translate) {
  if (reason.empty()) return {};
  const char* said = Text(translate, reason.text);
  std::string text;
  if (reason.value == Reason::Value::kByte)
    text = Filled(said, {ByteName(reason.byte, translate)});
  else if (reason.value == Reason::Value::kNumber)
    text = Filled(said, {std::to_string(reason.number)});
  else
    text = said;
  if (reason.hasOffset)
    text = Filled(Text(translate, LocalizableText("ReaderReason", "%s (at byte %s)")),
                  {text, std::to_string(reason.offset)});
  return text;
}

}  // namespace plotlang
