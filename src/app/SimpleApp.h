// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the one place where Plotfeed keeps its state
// between events (quit flag, serial line settings, the ports and cutters found
// at start-up, and again when devices come and go, and the user's choice in
// each list).
#pragma once

#include "AppleEvents.h"
#include "CoreFoundation.h"
#include "Files.h"
#include "MacTypes.h"
#include "SerialTypes.h"
#include "USBTypes.h"

struct JobLook;

class SimpleApp {
 public:
  // Sets the fields to their start values, then InitializeMac.
  SimpleApp();
  // Disposes the two lists when present. The program's one instance is never
  // destroyed, so this runs only for objects made by tests.
  virtual ~SimpleApp();

  SimpleApp(const SimpleApp&) = delete;
  SimpleApp& operator=(const SimpleApp&) = delete;

  // Arrow cursor, empty event queue.
  void InitializeMac();
  // Menu bar 128, submenus 200-204, the core Apple event handlers, and the
  // serial-port menu (130) and USB-device menu (131) filled from discovery.
  void InitializeApp();
  // Installs the handlers of 'oapp', 'odoc', 'pdoc' and 'quit'; the result of
  // the last installation, or the Gestalt error when Apple events are absent.
  OSErr InstallAppleEventHandlers();
  // The two list menus, from the lists discovery left in serialPorts and
  // usbDevices with its `count`: one item per entry, in order, and the first
  // entry chosen. A serial count of 0 or less disposes the serial list.
  void InstallSerialPortMenu(SInt16 count);
  void InstallUSBDeviceMenu(SInt16 count);
  // Sets every item of the USB Device menu to its entry's label, told apart
  // from the others' (BuildDistinctUSBDeviceLabel); after the list changed.
  void LabelUSBDeviceItems();

  // Tells in the main window's status text what a Send would use: the chosen
  // port with its line settings and the chosen cutter, or what to do when
  // none was found. Called after start-up and after every change of them.
  void ShowConnectionStatus();

  // The settings kept between runs. RestoreSettings, at start-up once the
  // lists are in their menus, takes back the line settings that are valid
  // items and the port and cutter, found again or listed as not attached;
  // SaveSettings, after the user chose in menu `changedMenuID`, keeps the
  // line settings, and the port or cutter when that was the menu.
  void RestoreSettings();
  void SaveSettings(SInt16 changedMenuID);
  // The chosen cutter gives a serial number that another attached cutter
  // gives too: when it is the saved cutter, the settings say so from now on,
  // so that the number alone never finds the other one at a later start.
  void KeepSharedSerialNumberSaved();
  // The folder of the file just sent, for the next open-file dialog; and
  // that folder, when it is still there.
  void RememberFolderOf(const FSRef* fileRef);
  Boolean CopyLastFolder(FSRef* folderRef);

  // Devices that come and go: WatchDevices adds a run-loop source that sets
  // devicesChanged; the main loop then calls ListDevicesAgain between
  // commands, which lists and fills the two menus as at start and keeps each
  // choice on the same device, listed as not attached while it is gone.
  void WatchDevices();
  void StopWatchingDevices();
  void ListDevicesAgain();

  // The chosen port or cutter stays the choice while it is not attached,
  // whether it went while the program ran or was missing at start: it is
  // listed last in its menu (dimmed, checked) and a Send to it says so;
  // nothing else stands in for it. ListAbsent... adds its entry and makes it
  // the choice; DropAbsentChoices takes it out once the user chose another
  // entry. ChosenDeviceAbsent: the choice of that Send is such an entry.
  void ListAbsentSerialPort(const SerialPortNameRecord& port);
  void ListAbsentUSBDevice(const USBDeviceInfoRecord& device);
  void DropAbsentChoices();
  Boolean ChosenDeviceAbsent(Boolean viaSerial) const;

  // Runs until quitRequested is true (tested before every wait), or until a
  // quit kept while a window was open (quitPending) is due: no window is open.
  void MainEventLoop();
  // Enables the Send items and sets the check marks from the state above.
  void AdjustMenus();
  // Carries out one choice: menu ID in the high 16 bits, item in the low 16
  // (0 in the high half: nothing chosen). Always removes the title highlight.
  void DoMenuCommand(long menuResult);

  // The Send command: choose a file, read it, send it via the chosen serial
  // port (viaSerial true) or USB device. The result is for the caller only.
  OSErr DoSendCommand(Boolean viaSerial);
  // The rest of a Send once the file is known (the chooser's, the last
  // job's, a dropped one): read it, send it, tell the outcome, keep it as
  // the last job and in the history.
  OSErr DoSendFile(Boolean viaSerial, FSRef* fileRef);
  // Keeps the file just read, its name and the chosen port or cutter of
  // that medium as the last job, and names the Send Again item after it.
  void RememberLastJob(const FSRef* fileRef, Boolean viaSerial, const char* name);
  // Send Again: the last job's file to the last job's port or cutter,
  // after checking the file is still there.
  OSErr DoSendAgainCommand();
  // The Send menu's last item named after the last job's file; dimmed and
  // unnamed before the first job.
  void AdjustSendAgainItem();
  // A file dropped on the main window (the drop's event): sent to the port
  // or cutter the Send items would use, the user asked which when both are
  // chosen; a drop of anything but one file is refused with alert 133.
  OSErr DoDropCommand(const AppleEvent* dropEvent);
  // Sends `fileRef` as a drop does: the chosen device, asked which when both
  // a port and a cutter are chosen; the History window's Send Again.
  OSErr DoSendToChosenDevice(FSRef* fileRef);
  // The History window: the last jobs, newest first; its Send Again sends
  // the chosen one's file as a drop would.
  void DoHistoryCommand();
  // The open-file dialog; userCanceledErr when the user cancels.
  OSErr DoChooseFile(FSRef* fileRef);
  // The whole data fork of the file in a new handle; *data is null on failure.
  OSErr DoReadFile(FSRef* fileRef, Handle* data);
  // The transfer jobs: send every byte of `data`, showing `fileName` in the
  // progress dialog.
  OSErr DoSendSerialData(Handle data, CFStringRef fileName);
  OSErr DoSendUSBData(Handle data, CFStringRef fileName);

  // The Apple event handlers. Only HandleQuit reads its event (the quit's
  // reason); the other arguments are ignored.
  static OSErr HandleOapp(const AppleEvent* theAppleEvent, AppleEvent* reply, long handlerRefcon);
  static OSErr HandleOdoc(const AppleEvent* theAppleEvent, AppleEvent* reply, long handlerRefcon);
  static OSErr HandlePdoc(const AppleEvent* theAppleEvent, AppleEvent* reply, long handlerRefcon);
  static OSErr HandleQuit(const AppleEvent* theAppleEvent, AppleEvent* reply, long handlerRefcon);
  // The drop of files on the main window ('Pdrp' of our own class).
  static OSErr HandleDrop(const AppleEvent* theAppleEvent, AppleEvent* reply, long handlerRefcon);

  // State, in this order. Public so that the Send command and tests can
  // reach it directly.
  bool quitRequested;                   // the loop ends when true; set by HandleQuit, or by the
                                        // loop for a quit kept (quitPending)
  SerialPortInfoRecord serialSettings;  // 1-based items of submenus 200-204
  Handle serialPorts;                   // SerialPortNameRecord entries, or null
  Handle usbDevices;                    // USBDeviceInfoRecord entries, or null
  SInt16 currentSerialPort;             // index into serialPorts, -1 for none
  SInt16 currentUSBDevice;              // index into usbDevices, -1 for none
  // The full 32-bit code of the last transfer's first failure, 0 when it
  // failed nowhere; set by both jobs, which return only its low 16 bits.
  SInt32 lastTransferStatus;
  // A quit asked while a window was open (during a transfer): the loop
  // carries it out once the command has ended.
  bool quitPending;
  // The quit came from the session ending (SIGTERM, SIGINT, SIGHUP): the program
  // stops the transfer and asks the user nothing more.
  bool sessionEnding;
  // Why the last USB job's device did not open (the connection's
  // OpenFailureCause), 0 when it opened or no open was tried; the job itself
  // still fails with kIOReturnNotOpen.
  SInt32 lastOpenFailure;
  // The udev watch's source (null when udev cannot be watched), and whether
  // it saw a port or cutter come or go since the lists were made.
  CFRunLoopSourceRef deviceWatch;
  bool devicesChanged;
  // The entry of the chosen port or cutter while it is not attached (the
  // last of its list), -1 when the choice is attached or there is none.
  SInt16 absentSerialPort;
  SInt16 absentUSBDevice;
  // What the last job did, set by both jobs: the bytes of the file that went
  // to the device, and whether the user or the session stopped it.
  UInt32 lastJobBytesSent = 0;
  bool lastJobBytesAtMost = false;  // lastJobBytesSent is only an upper bound
  bool lastJobCancelled = false;
  UInt32 lastJobPausedTicks = 0;  // how long the user held the last job
  // The main window's line about the last job (FormatJobOutcome), shown
  // under the status lines until the next job; "" before the first.
  char lastOutcome[1024] = {};
  // The last job, for Send Again: its file (hasLastJob false before the
  // first), its name as shown, and where it went: the medium and the port's
  // or cutter's record as it was.
  bool hasLastJob = false;
  FSRef lastJobFile{};
  char lastJobName[256] = {};
  Boolean lastJobViaSerial = false;
  SerialPortNameRecord lastJobPort{};
  USBDeviceInfoRecord lastJobCutter{};
  // What the reader made of the job that goes now, for its progress
  // dialog's drawing; null between jobs (the jobs then draw nothing).
  const JobLook* jobLook = nullptr;
};

// The one application object, set by main before InitializeApp.
extern SimpleApp* gDispatcher;

// Menu IDs and item numbers the program relies on (the resources use them).
enum : SInt16 {
  kMenuBarID = 128,
  kAppleMenuID = 1,
  kSendMenuID = 128,
  kSettingsMenuID = 129,
  kSerialPortMenuID = 130,
  kUSBDeviceMenuID = 131,
  kHandshakeMenuID = 200,
  kBaudRateMenuID = 201,
  kParityMenuID = 202,
  kDataBitsMenuID = 203,
  kStopBitsMenuID = 204,
  kAboutAlertID = 129,
  kEmptyFileAlertID = 131,
  kDropWhichDeviceAlertID = 132,
  kDropRefusedAlertID = 133,
};

// The job's open connection, closed by its own close (after a flush, for a
// serial port) should the process exit while it is open; null once the job
// closes it itself.
// The number of whole records a list handle holds (the serial ports', the
// cutters'); 0 for a null handle, at most 0x7FFF.
SInt16 EntriesInList(Handle list, Size recordSize);

class CSerialMacOSX;
class CUSBMacOSX;
void CloseAtExit(CSerialMacOSX* connection);
void CloseAtExit(CUSBMacOSX* connection);

// Alert 131: "<fileName> is empty: nothing was sent." Shown after a job that
// had no byte to send, unless the program is quitting.
void ShowEmptyFileNote(const char* fileName);

enum : SInt16 {
  kAboutItem = 1,
  kHistoryItem = 2,
  kSendSerialItem = 1,
  kSendUSBItem = 2,
  kSendAgainItem = 3,
};
