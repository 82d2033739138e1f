// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppleEvents.h"
#include "Files.h"
#include "JobLook.h"
#include "Navigation.h"
#include "SimpleApp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// No type pop-up, one file only; every other default stays, the preview
// of the selected file's drawing among them.
const NavDialogOptionFlags kChooserFlagsToggled = kNavNoTypePopup | kNavAllowMultipleFiles;

// The preview: the drawing and size of a job the reader understands, read
// from a regular file of at most the preview's bytes (a larger one shows
// none); a FIFO or a device is never opened for reading, nor waited on.
Boolean PreviewJob(const char* path, NavPreviewRecord* preview, void*) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat about {};
  std::vector<unsigned char> bytes;
  if (fstat(fd, &about) == 0 && S_ISREG(about.st_mode) && about.st_size > 0 &&
      std::uint64_t(about.st_size) <= kPreviewLookBounds.maxBytes) {
    bytes.resize(size_t(about.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
      if (n <= 0) break;
      got += size_t(n);
    }
    bytes.resize(got);
  }
  close(fd);
  if (bytes.empty()) return false;
  const JobLook look = LookAtJob(bytes.data(), bytes.size(), kPreviewLookBounds);
  if (!look.understood) return false;
  NavSetPreviewDrawing(preview, look.points.data(), look.lineLengths.data(), UInt32(look.lineLengths.size()),
                       look.size);
  return true;
}

}  // namespace

OSErr SimpleApp::DoChooseFile(FSRef* fileRef) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags ^= kChooserFlagsToggled;

  // The chooser opens at the last job's file, selected, while the program
  // runs, else in the folder of the last file sent, when they are there.
  AEDesc lastFolder = {typeNull, nullptr};
  FSRef folderRef;
  if (hasLastJob)
    AECreateDesc(typeFSRef, &lastJobFile, sizeof lastJobFile, &lastFolder);
  else if (CopyLastFolder(&folderRef))
    AECreateDesc(typeFSRef, &folderRef, sizeof folderRef, &lastFolder);

  NavReplyRecord reply;
  NavPreviewUPP preview = NewNavPreviewUPP(&PreviewJob);
  OSErr result = NavGetFile(lastFolder.descriptorType == typeNull ? nullptr : &lastFolder, &reply, &options, nullptr,
                            preview, nullptr, nullptr, nullptr);
  DisposeNavPreviewUPP(preview);
  AEDisposeDesc(&lastFolder);
  if (result != noErr || !reply.validRecord) {
    if (reply.validRecord) NavDisposeReply(&reply);
    // The caller reads the file whenever this returns 0, so a success
    // without a valid reply must not pass as one.
    return result != noErr ? result : OSErr(errAEDescNotFound);
  }

  long count = 0;
  result = AECountItems(&reply.selection, &count);
  if (result == noErr) {
    // A valid reply that holds no item names no file either.
    result = errAEDescNotFound;
    for (long i = 1; i <= count; ++i) {
      AEKeyword keyword;
      AEDesc item;
      result = AEGetNthDesc(&reply.selection, i, typeFSRef, &keyword, &item);
      if (result != noErr) continue;
      result = AEGetDescData(&item, fileRef, sizeof(FSRef));
      AEDisposeDesc(&item);
      if (result == noErr) break;  // the first item that is a file wins
    }
  }
  NavDisposeReply(&reply);
  return result;
}
