/*
 * Counts beeps in an atomic and builds length-prefixed strings cut at 255 bytes, where a null
 * source gives length 0.
 */
#include "toolbox_stand_in.h"

#include "Sound.h"
#include "TextUtils.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<int> sBeeps{0};
}

int serial_test::BeepCount() { return sBeeps; }

void SysBeep(short) { ++sBeeps; }

void CopyCStringToPascal(const char* src, Str255 dst) {
  if (!dst) return;
  const size_t length = src ? strnlen(src, 255) : 0;
  dst[0] = static_cast<unsigned char>(length);
  if (length) std::memmove(dst + 1, src, length);
}
