// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a failed send: the window's alert and the send programs'
// reasons alike.
#include "SendFailure.h"

#include "LocalizedText.h"

#include "AppleEvents.h"
#include "Files.h"
#include "GetErrorMsg.h"
#include "IOReturn.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The Mac OS codes the Send command can end with, in the user's words.
struct MacErrorText {
  SInt32 code;
  const char* text;
};

const MacErrorText kMacErrorTexts[] = {
    {notOpenErr, LocalizableText("SendFailure", "the connection is not open")},
    {ioErr, LocalizableText("SendFailure", "input/output error while reading the file")},
    {bdNamErr, LocalizableText("SendFailure", "the file's path is too long")},
    {fnOpnErr, LocalizableText("SendFailure", "the connection is not open")},
    {eofErr, LocalizableText("SendFailure", "the file became shorter while it was read")},
    {posErr, LocalizableText("SendFailure", "the start of the file could not be found")},
    {tmfoErr, LocalizableText("SendFailure", "too many files are open")},
    {fnfErr, LocalizableText("SendFailure", "the file no longer exists")},
    {paramErr, LocalizableText("SendFailure", "Plotfeed passed an invalid value (a fault in Plotfeed)")},
    {rfNumErr, LocalizableText("SendFailure", "the file is not open (a fault in Plotfeed)")},
    {permErr, LocalizableText("SendFailure", "permission denied")},
    {memFullErr, LocalizableText("SendFailure", "there is not enough memory to hold the whole file")},
    {nilHandleErr, LocalizableText("SendFailure", "the file's memory block is missing (a fault in Plotfeed)")},
    {notAFileErr, LocalizableText("SendFailure", "this is a folder or a device, not a file")},
    {fsDataTooBigErr, LocalizableText("SendFailure", "the file is 2 GB or larger, more than Plotfeed can send")},
    {errAECoercionFail, LocalizableText("SendFailure", "the open-file dialog gave no file")},
    {errAEDescNotFound, LocalizableText("SendFailure", "the open-file dialog gave no file")},
    {kSerialDrainTimedOutErr,
     LocalizableText("SendFailure", "the last bytes did not leave the port within 30 seconds")},
    {resNotFound, LocalizableText("SendFailure", "the progress dialog could not be made (a fault in Plotfeed)")},
};

// The same codes where they stopped a job on its way to a port or cutter.
const MacErrorText kDeviceJobTexts[] = {
    {memFullErr, LocalizableText("SendFailure", "there is not enough memory to send the file")},
};

// Codes of a port or cutter that another program holds or that the user may
// not open, in the user's words rather than the status texts' ("exclusive
// access and device already open", "privilege violation") or strerror's
// ("Device or resource busy"). A predicate reads on from the name:
// "USB cutter Roland is in use by another program."
struct DeviceReasonText {
  SInt32 code;
  const char* text;
  bool predicate;
};

const DeviceReasonText kDeviceReasonTexts[] = {
    {kIOReturnExclusiveAccess, LocalizableText("SendFailure", "is in use by another program"), true},
    {kIOReturnNotPrivileged, LocalizableText("SendFailure", "permission denied"), false},
    {kIOReturnNotPermitted, LocalizableText("SendFailure", "permission denied"), false},
    // A serial port that another program holds (see OpenSerialComm).
    {EBUSY, LocalizableText("SendFailure", "is in use by another program"), true},
    // The chosen port or cutter, remembered while it is unplugged.
    {kIOReturnNotAttached, LocalizableText("SendFailure", "is not attached"), true},
};

// Both places are on every installed system: the man page and the README
// that the package puts in its doc folder.
constexpr const char* kPermissionHint = LocalizableText(
    "SendFailure", " See PERMISSIONS in \xE2\x80\x9Cman plotfeed\xE2\x80\x9D or /usr/share/doc/plotfeed/README.md.");

// IOReturn codes carry the IOKit system number (0x38) in their top 6 bits.
bool IsIOReturn(SInt32 code) { return (UInt32(code) >> 26) == 0x38; }

bool IsPermissionDenied(SInt32 code) {
  return code == EACCES || code == EPERM || code == permErr || code == kIOReturnNotPrivileged ||
         code == kIOReturnNotPermitted;
}

// Fills `reason` (at least 64 bytes) with the plain words for `code`;
// *predicate tells whether they read on from the name without a colon.
void ReasonForCode(SInt32 code, SendFailureSubject subject, char* reason, size_t size, bool* predicate) {
  *predicate = false;
  if (subject == kSendFailureDevice) {
    for (const MacErrorText& row : kDeviceJobTexts) {
      if (row.code == code) {
        std::snprintf(reason, size, "%s", LocalizedText("SendFailure", row.text));
        return;
      }
    }
  }
  for (const DeviceReasonText& row : kDeviceReasonTexts) {
    if (row.code == code) {
      std::snprintf(reason, size, "%s", LocalizedText("SendFailure", row.text));
      *predicate = row.predicate;
      return;
    }
  }
  if (IsIOReturn(code)) {
    char message[64];
    GetErrorMsg(code, message);
    std::snprintf(reason, size, "%s", message);
    return;
  }
  if (code > 0) {
    std::snprintf(reason, size, "%s", std::strerror(code));
    return;
  }
  for (const MacErrorText& row : kMacErrorTexts) {
    if (row.code == code) {
      std::snprintf(reason, size, "%s", LocalizedText("SendFailure", row.text));
      return;
    }
  }
  std::snprintf(reason, size, LocalizedText("SendFailure", "error %d"), int(code));
}

// A Pascal string's 255 bytes.
constexpr size_t kLineLimit = 255;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The largest offset at most `at` that does not fall inside a UTF-8 sequence.
size_t CharacterStart(const char* text, size_t at) {
  while (at > 0 && IsContinuationByte(text[at])) --at;
  return at;
}

// Copies `name` into `out` (of `size` bytes), shortened to at most `room`
// bytes by an ellipsis in its middle: the start and the end of a long file
// or device name are what tell it from another. Cuts fall between characters.
void ShortenInTheMiddle(const char* name, size_t room, char* out, size_t size) {
  static constexpr char kEllipsis[] = "\xE2\x80\xA6";  // "…"
  constexpr size_t kEllipsisLength = sizeof kEllipsis - 1;
  if (room >= size) room = size - 1;
  const size_t length = std::strlen(name);
  if (length <= room) {
    std::memcpy(out, name, length);
    out[length] = '\0';
    return;
  }
  if (room < kEllipsisLength) {
    out[0] = '\0';
    return;
  }
  const size_t kept = room - kEllipsisLength;
  const size_t head = CharacterStart(name, kept - kept / 2);
  // The tail starts on a character and takes no more than what is left.
  size_t tailStart = length - (kept - head);
  while (tailStart < length && IsContinuationByte(name[tailStart])) ++tailStart;
  std::memcpy(out, name, head);
  std::memcpy(out + head, kEllipsis, kEllipsisLength);
  std::memcpy(out + head + kEllipsisLength, name + tailStart, length - tailStart);
  out[head + kEllipsisLength + (length - tailStart)] = '\0';
}

}  // namespace

void DescribeSendFailure(SInt32 code, const char* where, Str255 text, SendFailureSubject subject) {
  char reason[128];
  bool predicate = false;
  ReasonForCode(code, subject, reason, sizeof reason, &predicate);

  // A reason that ends in its own punctuation ("...properly!") gets no period.
  size_t reasonLength = std::strlen(reason);
  const char* period = reasonLength > 0 && std::strchr(".!?", reason[reasonLength - 1]) ? "" : ".";
  // The hint is about the permissions of ports and cutters.
  const char* hint =
      subject == kSendFailureDevice && IsPermissionDenied(code) ? LocalizedText("SendFailure", kPermissionHint) : "";

  char tail[256];
  int tailLength = std::snprintf(tail, sizeof tail, "%s%s%s", reason, period, hint);
  if (tailLength < 0) tailLength = 0;
  if (size_t(tailLength) >= sizeof tail) tailLength = int(sizeof tail - 1);

  // The reason is what the user needs: a long name gives way to it.
  char line[512];
  int length;
  if (where != nullptr && where[0] != '\0') {
    char name[256];
    const size_t room = kLineLimit > size_t(tailLength) + 2 ? kLineLimit - size_t(tailLength) - 2 : 0;
    ShortenInTheMiddle(where, room, name, sizeof name);
    length = std::snprintf(line, sizeof line, predicate ? "%s %s" : "%s: %s", name, tail);
  } else {
    length = std::snprintf(line, sizeof line, predicate ? LocalizedText("SendFailure", "The device %s") : "%s", tail);
  }
  if (length < 0) length = 0;
  if (size_t(length) >= sizeof line) length = int(sizeof line - 1);

  // A Pascal string holds 255 bytes; cut before a character, not inside one.
  if (size_t(length) > kLineLimit) length = int(CharacterStart(line, kLineLimit));
  text[0] = static_cast<unsigned char>(length);
  std::memcpy(text + 1, line, size_t(length));
}
