// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the Toolbox model and a window system.
//
// The Toolbox keeps all state (menus, windows, dialog items, the event queue)
// in plain objects; a Screen shows that state and turns what the user does
// into input for the Toolbox. Two implementations: Qt (screen/qt) for people,
// headless (screen/headless) for tests and benchmarks. A binary chooses one
// (plotfeed_use_screen), whose MakeScreen() is compiled into the binary, or
// none: then it uses no Toolbox call that shows anything.
//
// Rules for every implementation:
// - Everything is called on the main thread, by the Toolbox only.
// - Only the calls documented as nested (TrackMenu, RunAlert, ChooseFile,
//   RunList) may run a nested event loop; window-system callbacks only queue
//   input.
// - Coordinates are global (desktop) coordinates in pixels; a window's bounds
//   are its content area. The menu bar is not a window.
#pragma once

#include "../private_header.h"

#include "Events.h"
#include "MacTypes.h"

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::screen {

// The records of menus, dialogs and alerts. They are the one description of
// each: the resource sets hold them as loaded, the Toolbox keeps its menus in
// them, and a screen is shown them.

struct MenuItemModel {
  std::string text;  // literal text, UTF-8
  bool enabled = true;
  SInt16 mark = 0;      // the mark character (noMark is 0); a screen shows any mark as a check
  char commandKey = 0;  // the Command-key equivalent (shown as Ctrl+key), 0 for none
  short submenuId = 0;  // id of the submenu this item leads to, 0 for none
  bool separator = false;
};

struct MenuModel {
  short id = 0;
  std::string title;
  bool enabled = true;
  std::vector<MenuItemModel> items;
  // Shown by the screen as one disabled line while `items` is empty; never an
  // item of the menu. Empty: an empty menu shows nothing.
  std::string emptyText{};
};

// The menu bar as installed: the bar's menus in order, then the submenus
// (menus inserted with position -1), which are reachable only through items.
struct MenuBarModel {
  std::vector<MenuModel> bar;
  std::vector<MenuModel> submenus;
  short highlightedMenu = 0;  // id of the highlighted title, 0 for none
};

enum class ItemKind { kButton, kStaticText, kProgressBar, kUserItem };

// A drawing shown in a user item (a job's cuts): polylines in the drawing's
// own units, x to the right and y up, which the screen scales to fit the
// item with their proportions kept. Shared by every model of the item: a
// change of the part done copies no point.
struct DrawingPoint {
  double x = 0;
  double y = 0;
};
struct ItemDrawing {
  std::vector<std::vector<DrawingPoint>> lines;  // each of two or more points
};

struct DialogItemModel {
  ItemKind kind = ItemKind::kUserItem;
  Rect bounds{};  // relative to the window's content, as in the resource
  std::string text;
  long value = 0;
  long minimum = 0;
  long maximum = 0;
  bool enabled = true;
  // A user item's drawing, null for none; and how many of its points,
  // counted along the lines in order, belong to the part done, which the
  // screen draws in another colour (the line from the last of them to the
  // next point is not done yet).
  std::shared_ptr<const ItemDrawing> drawing{};
  std::size_t drawingDone = 0;
};

using WindowId = int;

// A dialog window. In a resource set: the dialog resource, with its
// resource ID and the content's size (top left 0, 0); on the screen: the
// window, with its window ID and its content's place in global coordinates.
struct WindowModel {
  WindowId id = 0;
  std::string title;
  Rect bounds{};
  short variant = 0;  // window definition variant (5: movable modal dialog)
  bool visible = true;
  std::vector<DialogItemModel> items;  // item n is items[n - 1]
};

enum class AlertKind { kNote, kCaution, kStop };

struct AlertModel {
  std::string title;
  std::vector<std::string> lines;    // the message, one paragraph per line
  std::vector<std::string> buttons;  // button n is buttons[n - 1]; the first is the default
  AlertKind kind = AlertKind::kNote;
  short id = 0;  // the resource ID, in a resource set
  // The button Escape and a signal answer, 1-based; 0: the last. (An alert
  // whose default is its cancel: nothing happens unless the user asks.)
  short cancelButton = 0;
};

// What the chooser shows beside the selected file: its drawing (null:
// none) and a line under it.
struct ChooserPreview {
  std::shared_ptr<const ItemDrawing> drawing;
  std::string caption;
};

struct ChooserOptions {
  std::string title;
  bool allowMultiple = false;
  bool allowPreviews = false;
  // With allowPreviews: what to show beside the file at this path, asked
  // on every change of the selection (on the main thread, nested in
  // ChooseFile; its work is bounded by the program). Empty: no preview.
  std::function<ChooserPreview(const std::string& path)> preview{};
  // The folder the chooser opens in (an existing folder's absolute path);
  // empty: the screen's own choice.
  std::string startFolder{};
  // The name of a file in startFolder that the chooser shows selected (the
  // last one sent); empty: none.
  std::string selectedFile{};
};

// A modal window with a list of lines, one of which the user may choose, and
// buttons under it.
struct ListModel {
  std::string title;
  std::string message;               // above the list
  std::vector<std::string> rows;     // one line each, plain text
  std::string emptyText;             // shown instead of the list while `rows` is empty
  std::vector<std::string> buttons;  // button n is buttons[n - 1]; the last one closes the window
  // Button 1 acts on the chosen row: it is dimmed while no row is chosen.
  bool firstNeedsRow = true;
};

struct ListAnswer {
  short button = 0;  // 1-based
  int row = 0;       // the chosen row, 1-based; 0 for none
};

// What a screen hands to the Toolbox. Implemented by the Toolbox.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // Queues an input event (mouseDown, keyDown, autoKey, ...). `when` and
  // empty fields are filled in by the Toolbox.
  virtual void PostEvent(const EventRecord& event) = 0;
  // Queues a core Apple event: 'oapp', 'odoc' (with files), 'pdoc', 'quit',
  // and our own 'Pdrp' for what was dropped on the main window: the paths of
  // the dropped files and folders, none for a drop that names no local file.
  virtual void PostAppleEvent(FourCharCode eventId, std::vector<std::string> files = {}) = 0;
  // The window system moved a window: its content now has these bounds.
  virtual void WindowMoved(WindowId window, const Rect& bounds) = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;

  // --- Waiting -----------------------------------------------------------
  // Blocks until the screen has posted input to the sink, one of `fds` is
  // ready (its revents are then filled in), or `deadline` has come, whichever
  // is first. Returns at once when input is already pending. Never later than
  // the deadline (within the window system's timer precision).
  virtual void Wait(std::span<pollfd> fds, std::chrono::steady_clock::time_point deadline) = 0;
  // Whether the Toolbox may wait past a caller's sleep while it owes the
  // caller nothing new: true when everything that can end a wait (input, a
  // ready descriptor) ends it by itself. False for a screen whose input only
  // comes at the start of a Wait (the scripted user of the tests, whose
  // steps may change what the program looks at), or whose caller looks at
  // flags its signal handlers set whenever a wait is interrupted.
  virtual bool MayWaitPastSleep() const { return false; }

  // --- Menu bar ----------------------------------------------------------
  // Shows the menu bar as it is now. Called after every change of the bar's
  // menus, items, marks or highlight. The screen appends its own Quit item
  // (Ctrl+Q) at the end of the first menu; choosing it posts 'quit'.
  virtual void ShowMenuBar(const MenuBarModel& bar) = 0;
  // Whether a global point lies on the menu bar.
  virtual bool InMenuBar(Point where) const = 0;
  // Nested: tracks a menu selection that began with a press at `where` on the
  // bar, and returns the choice as (menu id << 16) | item, or 0 when the user
  // dismissed the menus. The chosen title stays highlighted (bar.highlightedMenu
  // is updated by the Toolbox from the result). Ends as dismissed (0) as soon
  // as one of the descriptors given to WatchDeviceChanges is readable.
  virtual long TrackMenu(const MenuBarModel& bar, Point where) = 0;
  // `fds` turn readable when ports or cutters came or went; they replace
  // those given before. The menus list the devices as they were when the
  // tracking began and the program lists them again only between commands,
  // so an open menu closes instead of showing a stale list: the user opens
  // it again on the new one. Never read here: the Toolbox serves them later.
  virtual void WatchDeviceChanges(std::vector<int> fds) = 0;

  // --- Windows -----------------------------------------------------------
  // Creates the window if new, otherwise brings it up to date. The newest
  // window shown is in front.
  virtual void ShowWindow(const WindowModel& window) = 0;
  // Shows one item's new value or text (1-based). Never waits for a paint:
  // the screen may paint at its next frame, at most once a frame however
  // often this is called. What was last given is painted before the window
  // is disposed.
  virtual void UpdateItem(const WindowModel& window, int item) = 0;
  // Paints what UpdateItem left for later, then removes the window.
  virtual void DisposeWindow(WindowId window) = 0;
  // Lets the user drag the window from `start`, kept inside `limit`; the
  // screen reports the new place through InputSink::WindowMoved.
  virtual void DragWindow(WindowId window, Point start, const Rect& limit) = 0;
  // The desktop's bounding box in global coordinates: where windows may go
  // (without the panels and docks of the desktop).
  virtual Rect DesktopBounds() const = 0;
  // The main window's frame (title bar included) in global coordinates, over
  // which new windows are centred; an empty rectangle when the screen has no
  // main window or does not know where it is.
  virtual Rect MainWindowFrame() const = 0;

  // --- Modal dialogs (nested) ---------------------------------------------
  // Shows an alert and returns the button pressed (1-based).
  virtual short RunAlert(const AlertModel& alert) = 0;
  // Shows the open-file dialog; the chosen file's path, or nullopt when the
  // user cancelled.
  virtual std::optional<std::string> ChooseFile(const ChooserOptions& options) = 0;
  // Shows the list window; the button pressed and the row chosen. A signal
  // ends it as its last button (with no row).
  virtual ListAnswer RunList(const ListModel& list) = 0;

  // --- Signals -----------------------------------------------------------
  // `fd` turns readable when a signal (SIGTERM, SIGINT, SIGHUP) asks the program to
  // end; -1 for none. A nested call (TrackMenu, RunAlert, ChooseFile) ends as
  // soon as it is readable, as if the user had dismissed it: TrackMenu
  // answers 0, RunAlert its cancel button (AlertModel), RunList its last button, ChooseFile nullopt. The screen never
  // reads `fd`: the Toolbox does at its next wait and posts 'quit'.
  virtual void WatchSignals(int fd) = 0;

  // --- Main window ---------------------------------------------------------
  // The main window's status text, plain UTF-8, one line per '\n'; replaces
  // what was shown. Never a nested call.
  virtual void ShowStatus(const std::string& text) = 0;

  // --- Other -------------------------------------------------------------
  virtual void Beep(short duration) = 0;
};

// The binary's own screen factory (screen/<name>/make_screen.cpp). Called
// once, on first use of the Toolbox; `sink` outlives the screen.
std::unique_ptr<Screen> MakeScreen(InputSink& sink);

// Beside MakeScreen in the factory. Whether the binary's screen can be made
// in this process:
// the Qt screen needs a window system to reach (a display, or a Qt platform
// that needs none), the headless screen always can. `argc` and `argv` are the
// process's command line, which may name a platform. Makes nothing, shows
// nothing; may be called before MakeScreen.
bool CanMakeScreen(int argc, const char* const argv[]);

}  // namespace platform::screen
