// SPDX-License-Identifier: GPL-3.0-or-later
// The open-file dialog through the screen's file chooser.
#include "Navigation.h"

#include "AppleEvents.h"

#include "toolbox/file_refs.h"
#include "toolbox/toolbox.h"

#include <cstring>
#include <filesystem>
#include <string>

struct OpaqueNavPreviewUPP {
  NavPreviewProcPtr proc;
};

struct NavPreviewRecord {
  platform::screen::ChooserPreview preview;
};

NavPreviewUPP NewNavPreviewUPP(NavPreviewProcPtr proc) {
  return proc != nullptr ? new OpaqueNavPreviewUPP{proc} : nullptr;
}

void DisposeNavPreviewUPP(NavPreviewUPP upp) { delete upp; }

void NavSetPreviewDrawing(NavPreviewRecord* preview, const DialogDrawingPoint* points, const UInt32* lineLengths,
                          UInt32 lineCount, const char* caption) {
  if (preview == nullptr) return;
  preview->preview.caption = caption != nullptr ? platform::toolbox::ValidUtf8(caption) : std::string();
  preview->preview.drawing.reset();
  if (lineCount == 0 || points == nullptr || lineLengths == nullptr) return;
  auto drawing = std::make_shared<platform::screen::ItemDrawing>();
  const DialogDrawingPoint* at = points;
  for (UInt32 i = 0; i < lineCount; ++i) {
    auto& line = drawing->lines.emplace_back();
    for (UInt32 n = 0; n < lineLengths[i]; ++n, ++at) line.push_back({at->x, at->y});
  }
  preview->preview.drawing = std::move(drawing);
}

namespace {

// Runs the screen's file chooser and hands the chosen file back as a one-entry list of FSRefs
// inside a reply record. NavGetFile resets the reply before anything else can fail, then turns the
// chosen path into an FSRef, and fills the reply only once the list is complete. A starting folder
// goes the other way, from FSRef to path. The list belongs to the reply until NavDisposeReply
// frees it and resets the record.
void Invalidate(NavReplyRecord* reply) {
  std::memset(reply, 0, sizeof *reply);
  reply->version = kNavReplyRecordVersion;
  reply->selection = AEDesc{typeNull, nullptr};
}

// Where a default location has the chooser open: an FSRef of a folder that
// is there now opens in it; of a file, in its folder (while that is there)
// with the file selected (while it is there); anything else at the
// chooser's own start.
void StartAt(const AEDesc* location, platform::screen::ChooserOptions& options) {
  if (location == nullptr || location->descriptorType != typeFSRef) return;
  FSRef ref;
  if (AEGetDescData(location, &ref, sizeof ref) != noErr) return;
  const std::string* path = platform::files::PathOfRef(&ref);
  if (path == nullptr) return;
  std::error_code error;
  const std::filesystem::path place(*path);
  if (std::filesystem::is_directory(place, error)) {
    options.startFolder = *path;
  } else if (std::filesystem::is_directory(place.parent_path(), error)) {
    options.startFolder = place.parent_path().string();
    if (std::filesystem::is_regular_file(place, error)) options.selectedFile = place.filename().string();
  }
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
  if (reply == nullptr) return paramErr;
  Invalidate(reply);
  if (dialogOptions == nullptr || eventProc != nullptr || filterProc != nullptr || typeList != nullptr) return paramErr;

  platform::screen::ChooserOptions options;
  options.title = platform::toolbox::FromPascal(dialogOptions->windowTitle);
  options.allowMultiple = (dialogOptions->dialogOptionFlags & kNavAllowMultipleFiles) != 0;
  options.allowPreviews = (dialogOptions->dialogOptionFlags & kNavAllowPreviews) != 0;
  if (options.allowPreviews && previewProc != nullptr) {
    options.preview = [proc = previewProc->proc, callBackUD](const std::string& path) {
      NavPreviewRecord record;
      if (!proc(path.c_str(), &record, callBackUD)) return platform::screen::ChooserPreview{};
      return record.preview;
    };
  }
  StartAt(defaultLocation, options);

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
  // Leaves no stale handle in the record after the list is freed.
  Invalidate(reply);
  return noErr;
}
