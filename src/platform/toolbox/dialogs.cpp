// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs from resources: items, their texts and controls, and the events
// that belong to them.
#include "Dialogs.h"
#include "ItemDrawings.h"
#include "MacMemory.h"
#include "Menus.h"
#include "toolbox/resources.h"
#include "toolbox/toolbox.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::toolbox {
namespace {

// The comparisons are strict, so rectangles that only share an edge do not intersect: one ending
// at 10 and one starting at 10 are apart.
bool Intersects(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The register of live dialogs: GetNewDialog adds a finished dialog, DisposeDialog takes it out
// before freeing it.
std::vector<OpaqueDialogPtr*>& Dialogs() {
  static std::vector<OpaqueDialogPtr*> dialogs;
  return dialogs;
}

// The pointer is only compared, never dereferenced, so the test can be made on a ref whose dialog
// is already gone.
bool IsLiveDialog(const OpaqueDialogPtr* dialog) {
  auto& all = Dialogs();
  return dialog && std::find(all.begin(), all.end(), dialog) != all.end();
}

// Item numbers count from 1. Numbers below 1 are refused before the cast to size_t, which would
// turn a negative into a huge index.
DialogItemRecord* ItemOf(DialogRef dialog, int itemNo) {
  if (!IsLiveDialog(dialog) || itemNo < 1 || size_t(itemNo) > dialog->items.size()) return nullptr;
  return &dialog->items[size_t(itemNo) - 1];
}

// The dialog and item whose text handle this is.
std::pair<OpaqueDialogPtr*, DialogItemRecord*> OwnerOfText(Handle text) {
  if (!text) return {nullptr, nullptr};
  for (OpaqueDialogPtr* dialog : Dialogs()) {
    for (auto& item : dialog->items) {
      if (item.text == text) return {dialog, &item};
    }
  }
  return {nullptr, nullptr};
}

// Handle data has no terminator, so the length comes from the handle's size.
std::string TextOf(Handle text) {
  if (!text) return {};
  return ValidUtf8(std::string_view(*text, size_t(GetHandleSize(text))));
}

// The handle is dereferenced only after the resize, because growing a block may move it. On
// failure nothing is copied and the caller decides what to undo.
bool SetText(Handle text, std::string_view value) {
  SetHandleSize(text, Size(value.size()));
  if (MemError() != noErr) return false;
  if (!value.empty()) std::memcpy(*text, value.data(), value.size());
  return true;
}

// Frees just the handles; the controls are held by unique_ptr and go with their item records.
void FreeItems(OpaqueDialogPtr& dialog) {
  for (auto& item : dialog.items) {
    if (item.text) DisposeHandle(item.text);
  }
  if (dialog.itemList) DisposeHandle(dialog.itemList);
}

// Places the window: its frame centred on the main window's, or, while the
// main window's place is not known, across the desktop a third of the way
// down; kept on the desktop, its title bar never under the menu bar.
Rect PlaceWindow(const Rect& size) {
  const Rect desk = TheScreen().DesktopBounds();
  const Rect main = TheScreen().MainWindowFrame();
  const int width = size.right - size.left;
  const int height = size.bottom - size.top;
  int left = 0;
  int top = 0;  // of the content; the title bar is above it
  if (main.right > main.left && main.bottom > main.top) {
    left = (main.left + main.right - width) / 2;
    top = (main.top + main.bottom - (height + kTitleBarHeight)) / 2 + kTitleBarHeight;
  } else {
    left = desk.left + (desk.right - desk.left - width) / 2;
    top = desk.top + (desk.bottom - desk.top - height) / 3;
  }
  // Right and bottom first, so that a window larger than the desktop keeps
  // its top left corner on it.
  left = std::min(left, int(desk.right) - width);
  top = std::min(top, int(desk.bottom) - height);
  left = std::max(left, int(desk.left));
  top = std::max(top, desk.top + 2 * kTitleBarHeight + 4);
  return Rect{short(top), short(left), short(top + height), short(left + width)};
}

}  // namespace

bool IsLiveControl(const OpaqueControlRef* control) {
  return control && IsLiveDialog(control->dialog) && ItemOf(control->dialog, control->item) &&
         ItemOf(control->dialog, control->item)->control.get() == control;
}

screen::DialogItemModel ItemModelOf(const DialogItemRecord& item) {
  screen::DialogItemModel model;
  model.kind = item.kind;
  model.bounds = item.bounds;
  model.enabled = item.enabled;
  model.text = item.text ? TextOf(item.text) : item.title;
  if (item.control) {
    model.value = item.control->value;
    model.minimum = item.control->minimum;
    model.maximum = item.control->maximum;
    model.enabled = item.enabled && item.control->hilite != 255;
  }
  model.drawing = item.drawing;
  model.drawingDone = item.drawingDone;
  return model;
}

// Returns a snapshot by value; a change made to the dialog afterwards needs a new one. Items keep
// their order, so item n is at index n - 1.
screen::WindowModel ModelOf(const OpaqueDialogPtr& dialog) {
  screen::WindowModel model;
  model.id = dialog.window.id;
  model.title = dialog.window.title;
  model.bounds = dialog.window.bounds;
  model.variant = dialog.window.variant;
  model.visible = dialog.window.visible;
  for (const auto& item : dialog.items) model.items.push_back(ItemModelOf(item));
  return model;
}

// SetDialogItemText only marks an item, and the drawing happens here, so several changes to one
// text between two calls cost one update.
void RedrawInvalidItems() {
  for (OpaqueDialogPtr* dialog : Dialogs()) {
    const auto model = ModelOf(*dialog);
    for (size_t i = 0; i < dialog->items.size(); ++i) {
      if (!dialog->items[i].invalid) continue;
      dialog->items[i].invalid = false;
      TheScreen().UpdateItem(model, int(i + 1));
    }
  }
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

DialogRef GetNewDialog(SInt16 dialogID, void* /*storage*/, WindowRef behind) {
  // The storage argument is ignored: the dialog's memory is always ours.
  const auto* resource = platform::resources::Current().FindDialog(dialogID);
  if (!resource) return nullptr;
  auto dialog = std::make_unique<OpaqueDialogPtr>();
  dialog->itemList = NewHandle(0);
  if (!dialog->itemList) return nullptr;
  for (const auto& source : resource->items) {
    DialogItemRecord item;
    item.kind = source.kind;
    item.bounds = source.bounds;
    item.enabled = source.enabled;
    switch (source.kind) {
      case platform::screen::ItemKind::kStaticText:
        item.text = NewHandle(0);
        if (!item.text || !SetText(item.text, SubstituteParams(source.text))) {
          if (item.text) DisposeHandle(item.text);
          FreeItems(*dialog);
          return nullptr;
        }
        break;
      case platform::screen::ItemKind::kButton:
      case platform::screen::ItemKind::kProgressBar:
        item.title = SubstituteParams(source.text);
        item.control = std::make_unique<OpaqueControlRef>();
        item.control->dialog = dialog.get();
        item.control->item = int(dialog->items.size() + 1);
        item.control->minimum = SInt16(std::clamp(source.minimum, -32768L, 32767L));
        item.control->maximum =
            SInt16(std::clamp(source.maximum, long(item.control->minimum), long(kLargestControlValue)));
        item.control->value =
            SInt16(std::clamp(source.value, long(item.control->minimum), long(item.control->maximum)));
        break;
      case platform::screen::ItemKind::kUserItem:
        break;
    }
    dialog->items.push_back(std::move(item));
  }
  OpaqueDialogPtr* made = dialog.release();
  made->window.id = NewWindowId();
  made->window.title = resource->title;
  made->window.bounds = PlaceWindow(resource->bounds);
  made->window.variant = resource->variant;
  made->window.visible = resource->visible;
  made->window.port.window = &made->window;
  made->window.dialog = made;
  Dialogs().push_back(made);
  AddWindow(&made->window, behind);
  if (made->window.visible) {
    TheScreen().ShowWindow(ModelOf(*made));
    // A movable modal dialog keeps the menu bar out of reach while it is up
    // (a transfer's progress): the title of the command that opened it is
    // no longer lit, as it would be until the command returns.
    if (made->window.variant == movableDBoxProc) HiliteMenu(0);
  }
  return made;
}

void DisposeDialog(DialogRef dialog) {
  if (!IsLiveDialog(dialog)) return;
  // Unregistered first, so that the ref is already refused while the rest is torn down. The delete
  // comes last because the steps between still read the dialog.
  std::erase(Dialogs(), dialog);
  RemoveWindow(&dialog->window);
  TheScreen().DisposeWindow(dialog->window.id);
  FreeItems(*dialog);
  delete dialog;
}

WindowRef GetDialogWindow(DialogRef dialog) { return IsLiveDialog(dialog) ? &dialog->window : nullptr; }

CGrafPtr GetDialogPort(DialogRef dialog) { return IsLiveDialog(dialog) ? &dialog->window.port : nullptr; }

void SetPortDialogPort(DialogRef dialog) {
  if (IsLiveDialog(dialog)) SetPort(&dialog->window.port);
}

DialogRef GetDialogFromWindow(WindowRef window) {
  if (!IsLiveWindow(window)) return nullptr;
  return window->dialog;
}

void GetDialogItem(DialogRef dialog, DialogItemIndex itemNo, DialogItemType* itemType, Handle* item, Rect* box) {
  // The outputs are set before the lookup, so a bad dialog or item number yields userItem, a null
  // handle and an empty box. Each output pointer may be null.
  if (itemType) *itemType = userItem;
  if (item) *item = nullptr;
  if (box) *box = Rect{};
  const DialogItemRecord* record = ItemOf(dialog, itemNo);
  if (!record) return;
  DialogItemType type = userItem;
  Handle handle = nullptr;
  switch (record->kind) {
    case platform::screen::ItemKind::kButton:
      type = kButtonDialogItem;
      // This is the control's address in a Handle's type, not a memory handle; the text calls do
      // not find it among the items' texts and ignore it.
      handle = reinterpret_cast<Handle>(record->control.get());
      break;
    case platform::screen::ItemKind::kProgressBar:
      type = kResourceControlDialogItem;
      handle = reinterpret_cast<Handle>(record->control.get());
      break;
    case platform::screen::ItemKind::kStaticText:
      type = kStaticTextDialogItem;
      handle = record->text;
      break;
    case platform::screen::ItemKind::kUserItem:
      break;
  }
  // The disabled state is a bit added to the type, so a caller comparing types has to mask out
  // itemDisable.
  if (!record->enabled) type = DialogItemType(type | itemDisable);
  if (itemType) *itemType = type;
  if (item) *item = handle;
  if (box) *box = record->bounds;
}

OSErr GetDialogItemAsControl(DialogRef dialog, SInt16 itemNo, ControlRef* control) {
  if (control) *control = nullptr;
  const DialogItemRecord* record = ItemOf(dialog, itemNo);
  // Checked before the output pointer: an item without a control gives errItemNotControl even when
  // control is null.
  if (!record || !record->control) return errItemNotControl;
  if (!control) return paramErr;
  *control = record->control.get();
  return noErr;
}

// The handle alone identifies the item, and one that belongs to no live dialog is ignored. The new
// text is not drawn here but at the next RedrawInvalidItems or UpdateDialog.
void SetDialogItemText(Handle item, ConstStr255Param text) {
  auto [dialog, record] = OwnerOfText(item);
  if (!record || !text) return;
  // The handle holds the text as given; the screen gets it as UTF-8.
  if (SetText(item, std::string_view(reinterpret_cast<const char*>(text + 1), text[0]))) record->invalid = true;
}

void GetDialogItemText(Handle item, Str255 text) {
  if (!text) return;
  text[0] = 0;
  auto [dialog, record] = OwnerOfText(item);
  if (!record) return;
  // The length must fit the string's first byte, so a 300-byte text comes back as its first 255
  // bytes.
  const Size size = std::min<Size>(GetHandleSize(item), 255);
  text[0] = static_cast<unsigned char>(size);
  std::memcpy(text + 1, *item, size_t(size));
}

// A null region redraws every item. Otherwise items outside the region's bounding box are skipped
// and keep their invalid mark for later.
void UpdateDialog(DialogRef dialog, RgnHandle updateRgn) {
  if (!IsLiveDialog(dialog)) return;
  Rect area{};
  if (updateRgn) GetRegionBounds(updateRgn, &area);
  const auto model = ModelOf(*dialog);
  for (size_t i = 0; i < dialog->items.size(); ++i) {
    auto& item = dialog->items[i];
    if (updateRgn && !Intersects(item.bounds, area)) continue;
    item.invalid = false;
    TheScreen().UpdateItem(model, int(i + 1));
  }
}

Boolean IsDialogEvent(const EventRecord* event) {
  if (!event) return false;
  switch (event->what) {
    case mouseDown: {
      WindowRef window = nullptr;
      return FindWindow(event->where, &window) == inContent && window && window->dialog;
    }
    case keyDown:
    case autoKey:
    case keyUp: {
      // Key events name no window of their own here; they count as the front window's.
      WindowRef front = FrontWindow();
      return front && front->dialog;
    }
    case updateEvt:
    case activateEvt: {
      // For these events the message carries the window pointer. It may be out of date, so it is
      // checked for life before its dialog is read.
      auto* window = reinterpret_cast<WindowRef>(static_cast<uintptr_t>(event->message));
      return IsLiveWindow(window) && window->dialog;
    }
    default:
      return false;
  }
}

Boolean DialogSelect(const EventRecord* event, DialogRef* dialog, DialogItemIndex* itemHit) {
  if (dialog) *dialog = nullptr;
  if (itemHit) *itemHit = 0;
  if (!event || event->what != mouseDown) return false;
  WindowRef window = nullptr;
  if (FindWindow(event->where, &window) != inContent || !window || !window->dialog) return false;
  OpaqueDialogPtr* owner = window->dialog;
  // Item bounds are relative to the window's top left corner: with the window at top 100, left 50,
  // a press at v 130, h 70 becomes (30, 20).
  const Point local{short(event->where.v - window->bounds.top), short(event->where.h - window->bounds.left)};
  for (size_t i = 0; i < owner->items.size(); ++i) {
    const auto& item = owner->items[i];
    if (!Contains(item.bounds, local)) continue;
    // A press on a button is its click (the screen tracked the button);
    // the bar and texts do not respond, nor does a disabled item.
    const bool active = item.enabled && item.kind == platform::screen::ItemKind::kButton &&
                        (!item.control || item.control->hilite != 255);
    // The first item containing the point decides. An inactive one ends the search, so it hides a
    // button that lies under the same point later in the list.
    if (!active) return false;
    if (dialog) *dialog = owner;
    if (itemHit) *itemHit = DialogItemIndex(i + 1);
    return true;
  }
  return false;
}

namespace {

// One item of an item list, as read.
struct ListedItem {
  Rect bounds{};
  DialogItemType type = userItem;
  std::string text;
};

// The items of an item list (AppendDITL's format), or nullopt when it is cut
// short.
std::optional<std::vector<ListedItem>> ParseItemList(std::string_view bytes) {
  size_t at = 0;
  auto take16 = [&](SInt16& out) {
    if (at + 2 > bytes.size()) return false;
    out = SInt16((UInt8(bytes[at]) << 8) | UInt8(bytes[at + 1]));
    at += 2;
    return true;
  };
  SInt16 countLessOne = 0;
  if (!take16(countLessOne) || countLessOne < 0) return std::nullopt;
  std::vector<ListedItem> items;
  for (int n = 0; n <= countLessOne; ++n) {
    at += 4;  // the item's handle, filled in when it is made
    ListedItem item;
    Rect& r = item.bounds;
    if (!take16(r.top) || !take16(r.left) || !take16(r.bottom) || !take16(r.right)) return std::nullopt;
    if (at + 2 > bytes.size()) return std::nullopt;
    item.type = DialogItemType(UInt8(bytes[at]));
    const size_t length = UInt8(bytes[at + 1]);
    at += 2;
    if (at + length > bytes.size()) return std::nullopt;
    item.text = platform::toolbox::ValidUtf8(bytes.substr(at, length));
    at += length + (length & 1);
    items.push_back(std::move(item));
  }
  return items;
}

// The record of an item read from a list; false when memory ran out.
bool MakeRecord(const ListedItem& listed, platform::toolbox::DialogItemRecord& item) {
  item.bounds = listed.bounds;
  item.enabled = (listed.type & itemDisable) == 0;
  const std::string text = platform::toolbox::SubstituteParams(listed.text);
  switch (listed.type & ~itemDisable) {
    case kStaticTextDialogItem:
      item.kind = platform::screen::ItemKind::kStaticText;
      item.text = NewHandle(0);
      return item.text && platform::toolbox::SetText(item.text, text);
    case kButtonDialogItem:
      item.kind = platform::screen::ItemKind::kButton;
      item.title = text;
      item.control = std::make_unique<OpaqueControlRef>();
      item.control->maximum = 1;
      return true;
    default:
      item.kind = platform::screen::ItemKind::kUserItem;
      return true;
  }
}

}  // namespace

void AppendDITL(DialogRef theDialog, Handle theHandle, DITLMethod method) {
  if (!IsLiveDialog(theDialog) || !theHandle || !*theHandle) return;
  const auto listed = ParseItemList(std::string_view(*theHandle, size_t(GetHandleSize(theHandle))));
  if (!listed) return;
  std::vector<platform::toolbox::DialogItemRecord> items(listed->size());
  for (size_t i = 0; i < items.size(); ++i) {
    if (MakeRecord((*listed)[i], items[i])) continue;
    for (auto& made : items) {
      if (made.text) DisposeHandle(made.text);
    }
    return;
  }
  Rect& bounds = theDialog->window.bounds;
  const short width = short(bounds.right - bounds.left);
  const short height = short(bounds.bottom - bounds.top);
  const short dv = method == appendDITLBottom ? height : 0;
  const short dh = method == appendDITLRight ? width : 0;
  short right = width;
  short bottom = height;
  for (auto& item : items) {
    item.bounds = Rect{short(item.bounds.top + dv), short(item.bounds.left + dh), short(item.bounds.bottom + dv),
                       short(item.bounds.right + dh)};
    right = std::max(right, item.bounds.right);
    bottom = std::max(bottom, item.bounds.bottom);
    if (item.control) {
      item.control->dialog = theDialog;
      item.control->item = int(theDialog->items.size() + 1);
    }
    theDialog->items.push_back(std::move(item));
  }
  bounds.right = short(bounds.left + right);
  bounds.bottom = short(bounds.top + bottom);
  if (theDialog->window.visible) TheScreen().ShowWindow(ModelOf(*theDialog));
}

DialogItemIndex CountDITL(DialogRef theDialog) {
  return IsLiveDialog(theDialog) ? DialogItemIndex(theDialog->items.size()) : 0;
}

OSErr SetDialogItemDrawing(DialogRef dialog, DialogItemIndex itemNo, const DialogDrawingPoint* points,
                           const UInt32* lineLengths, UInt32 lineCount) {
  DialogItemRecord* record = ItemOf(dialog, itemNo);
  if (!record || record->kind != platform::screen::ItemKind::kUserItem) return paramErr;
  if (lineCount > 0 && (points == nullptr || lineLengths == nullptr)) return paramErr;
  std::shared_ptr<platform::screen::ItemDrawing> drawing;
  if (lineCount > 0) {
    drawing = std::make_shared<platform::screen::ItemDrawing>();
    drawing->lines.reserve(lineCount);
    const DialogDrawingPoint* at = points;
    for (UInt32 i = 0; i < lineCount; ++i) {
      auto& line = drawing->lines.emplace_back();
      line.reserve(lineLengths[i]);
      for (UInt32 n = 0; n < lineLengths[i]; ++n, ++at) line.push_back({at->x, at->y});
    }
  }
  record->drawing = std::move(drawing);
  record->drawingDone = 0;
  if (dialog->window.visible) TheScreen().UpdateItem(ModelOf(*dialog), itemNo);
  return noErr;
}

void SetDialogItemDrawingDone(DialogRef dialog, DialogItemIndex itemNo, UInt32 pointsDone) {
  DialogItemRecord* record = ItemOf(dialog, itemNo);
  if (!record || !record->drawing || record->drawingDone == pointsDone) return;
  record->drawingDone = pointsDone;
  if (dialog->window.visible) TheScreen().UpdateItem(ModelOf(*dialog), itemNo);
}
