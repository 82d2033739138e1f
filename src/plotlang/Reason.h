// SPDX-License-Identifier: GPL-3.0-or-later
// Why the reader does not understand a job, kept in its parts so that the
// program that shows it can give it in the user's language: a fixed English
// text marked for the catalogues, the one value it names (a byte, a count or
// a limit) and the byte of the job it is said of. A plain value: the reader
// keeps one and builds no text until asked.
#pragma once

#include "Translate.h"

#include <cstdint>
#include <string>

namespace plotlang {

// The context of the reasons' texts in the catalogues.
inline constexpr const char* kReaderReasonTexts = "ReaderReason";

struct Reason {
  enum class Value : unsigned char { kNone, kByte, kNumber };

  // The English text, with %s where it names its value; nullptr while
  // there is no reason.
  const char* text = nullptr;
  Value value = Value::kNone;
  unsigned char byte = 0;
  std::uint64_t number = 0;
  bool hasOffset = false;
  std::uint64_t offset = 0;

  static Reason Plain(const char* text) { return {text}; }
  static Reason WithByte(const char* text, unsigned char byte) { return {text, Value::kByte, byte}; }
  static Reason WithNumber(const char* text, std::uint64_t number) { return {text, Value::kNumber, 0, number}; }
  // The same, said of byte `at` of the job.
  Reason At(std::uint64_t at) const {
    Reason said = *this;
    said.hasOffset = true;
    said.offset = at;
    return said;
  }
  bool empty() const { return text == nullptr; }
};

// "a parameter with 0x7f (at byte 10)", in the language `translate` gives
// (nullptr: English); "" for no reason. Numbers are plain digits in every
// language.
std::string ReasonText(const Reason& reason, Translate translate = nullptr);

// "'Z'" for a printable byte, "0x1b" for any other.
std::string ByteName(unsigned char byte, Translate translate = nullptr);

}  // namespace plotlang
