// SPDX-License-Identifier: GPL-3.0-or-later
#include "OneItemList.h"

#include "MacMemory.h"

#include <algorithm>
#include <cstring>

namespace {

void Put16(char*& at, SInt16 value) {
  *at++ = char((UInt16(value) >> 8) & 0xFF);
  *at++ = char(UInt16(value) & 0xFF);
}

}  // namespace

Boolean AppendOneItem(DialogRef dialog, const SInt16 (&rect)[4], DialogItemType kind, const char* text,
                      DITLMethod method) {
  const size_t length = std::min<size_t>(std::strlen(text), 255);
  const Size size = Size(2 + 4 + 8 + 2 + length + (length & 1));
  Handle list = NewHandle(size);
  if (list == nullptr) return false;
  std::memset(*list, 0, size_t(size));
  char* at = *list;
  Put16(at, 0);  // one item
  at += 4;       // its handle, made by the Dialog Manager
  for (SInt16 edge : rect) Put16(at, edge);
  *at++ = char(kind);
  *at++ = char(length);
  std::memcpy(at, text, length);
  AppendDITL(dialog, list, method);
  DisposeHandle(list);
  return true;
}
