// The open-file dialog through the screen's file chooser.
#include "Navigation.h"

#include "toolbox/file_refs.h"
#include "toolbox/toolbox.h"

#include <cstring>

namespace {

void Invalidate(NavReplyRecord* reply) {
  std::memset(reply, 0, sizeof *reply);
  reply->version = kNavReplyRecordVersion;
  reply->selection = AEDesc{typeNull, nullptr};
}

}  // namespace

OSErr NavGetDefaultDialogOptions(NavDialogOptions* dialogOptions) {
  if (dialogOptions == nullptr) return paramErr;
  std::memset(dialogOptions, 0, sizeof *dialogOptions);
  dialogOptions->version = kNavDialogOptionsVersion;
  dialogOptions->dialogOptionFlags = kNavDefaultNavDlogOptions;
  dialogOptions->location = Point{-1, -1};
  return noErr;
}

OSErr NavGetFile(AEDesc* defaultLocation, NavReplyRecord* reply, NavDialogOptions* dialogOptions, NavEventUPP eventProc,
                 NavPreviewUPP previewProc, NavObjectFilterUPP filterProc, NavTypeListHandle typeList,
                 void* callBackUD) {
  (void)defaultLocation;
  (void)callBackUD;
  if (reply == nullptr) return paramErr;
  Invalidate(reply);
  if (dialogOptions == nullptr || eventProc != nullptr || previewProc != nullptr || filterProc != nullptr ||
      typeList != nullptr)
    return paramErr;

  platform::screen::ChooserOptions options;
  options.title = platform::toolbox::FromPascal(dialogOptions->windowTitle);
  options.allowMultiple = (dialogOptions->dialogOptionFlags & kNavAllowMultipleFiles) != 0;
  options.allowPreviews = (dialogOptions->dialogOptionFlags & kNavAllowPreviews) != 0;

  std::optional<std::string> chosen = platform::toolbox::TheScreen().ChooseFile(options);
  if (!chosen) return userCanceledErr;
  std::optional<FSRef> ref = platform::files::MakeFileRef(*chosen);
  if (!ref) return fnfErr;

  AEDescList selection{typeNull, nullptr};
  if (OSErr err = AECreateList(nullptr, 0, false, &selection)) return err;
  if (OSErr err = AEPutPtr(&selection, 0, typeFSRef, &*ref, sizeof *ref)) {
    AEDisposeDesc(&selection);
    return err;
  }
  reply->selection = selection;
  reply->validRecord = true;
  return noErr;
}

OSErr NavDisposeReply(NavReplyRecord* reply) {
  if (reply == nullptr) return paramErr;
  AEDisposeDesc(&reply->selection);
  Invalidate(reply);
  return noErr;
}
