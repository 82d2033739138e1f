// SPDX-License-Identifier: GPL-3.0-or-later
// The Apple Event Manager: descriptors, lists and the core events.
//
// The screen posts the core events (open application at start, open
// documents for files handed over, quit from the window system, Ctrl+Q and
// SIGTERM/SIGINT/SIGHUP). They wait in a queue of their own: FlushEvents does not
// remove them, WaitNextEvent gives each as a kHighLevelEvent record (message:
// event class; where: event ID) when its mask has highLevelEventMask, and
// AEProcessAppleEvent given that record calls the installed handler.
#pragma once

#include "Events.h"
#include "MacTypes.h"

using DescType = ResType;
using AEKeyword = FourCharCode;
using AEEventClass = FourCharCode;
using AEEventID = FourCharCode;
using AEReturnID = SInt16;
using AETransactionID = SInt32;

struct OpaqueAEDataStorageType;
using AEDataStorage = OpaqueAEDataStorageType*;

struct AEDesc {
  DescType descriptorType;
  AEDataStorage dataHandle;
};
using AEDescList = AEDesc;
using AERecord = AEDescList;
using AppleEvent = AERecord;
using AEAddressDesc = AEDesc;

using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent* theAppleEvent, AppleEvent* reply, long handlerRefcon);
using AEEventHandlerUPP = AEEventHandlerProcPtr;

enum : DescType {
  typeWildCard = FOUR_CHAR_CODE("****"),
  typeNull = FOUR_CHAR_CODE("null"),
  typeAEList = FOUR_CHAR_CODE("list"),
  typeAERecord = FOUR_CHAR_CODE("reco"),
  typeAppleEvent = FOUR_CHAR_CODE("aevt"),
  typeChar = FOUR_CHAR_CODE("TEXT"),
  typeUTF8Text = FOUR_CHAR_CODE("utf8"),
  typeFSRef = FOUR_CHAR_CODE("fsrf"),
  typeFileURL = FOUR_CHAR_CODE("furl"),
  typeSInt32 = FOUR_CHAR_CODE("long"),
  typeType = FOUR_CHAR_CODE("type"),
};

enum : AEEventClass {
  kCoreEventClass = FOUR_CHAR_CODE("aevt"),
};

enum : AEEventID {
  kAEOpenApplication = FOUR_CHAR_CODE("oapp"),
  kAEReopenApplication = FOUR_CHAR_CODE("rapp"),
  kAEOpenDocuments = FOUR_CHAR_CODE("odoc"),
  kAEPrintDocuments = FOUR_CHAR_CODE("pdoc"),
  kAEQuitApplication = FOUR_CHAR_CODE("quit"),
  // Our own: files dropped on the main window. Its direct object is a list
  // of typeFSRef items, one a dropped file or folder, empty when what was
  // dropped names no local file (text, a web address).
  kAEDropDocuments = FOUR_CHAR_CODE("Pdrp"),
};

enum : AEKeyword {
  keyDirectObject = FOUR_CHAR_CODE("----"),
  keyErrorNumber = FOUR_CHAR_CODE("errn"),
  keyEventClassAttr = FOUR_CHAR_CODE("evcl"),
  keyEventIDAttr = FOUR_CHAR_CODE("evid"),
  // Why a quit was asked (a typeType value); absent when the user asked.
  keyAEQuitReason = FOUR_CHAR_CODE("why?"),
};

// Reasons a quit event can carry in keyAEQuitReason.
enum : DescType {
  // The session is ending: the program is to stop what it does and quit
  // without asking the user anything (SIGTERM, SIGINT and SIGHUP).
  kAEReallyLogOut = FOUR_CHAR_CODE("rlgo"),
};

enum : OSErr {
  errAEWrongDataType = -1703,
  errAEIllegalIndex = -1719,
};

inline AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr proc) { return proc; }
inline void DisposeAEEventHandlerUPP(AEEventHandlerUPP) {}

// Installs (or replaces) the handler for the class and ID; either may be
// typeWildCard. paramErr for a null handler.
OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler, long handlerRefcon,
                            Boolean isSysHandler);
OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler, Boolean isSysHandler);
// Calls the handler of the high-level event in `event` (the record
// WaitNextEvent gave) and returns the handler's result; the result is also
// put into the reply as keyErrorNumber. errAEEventNotHandled when no handler
// is installed; errAENotAppleEvent when the record is no pending Apple event.
OSErr AEProcessAppleEvent(const EventRecord* event);

// Descriptors. Every descriptor made here is freed with AEDisposeDesc; a
// disposed descriptor is typeNull with no data.
OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result);
OSErr AEDuplicateDesc(const AEDesc* source, AEDesc* result);
OSErr AEDisposeDesc(AEDesc* desc);
Size AEGetDescDataSize(const AEDesc* desc);
// Copies at most `maximumSize` bytes of the descriptor's data.
OSErr AEGetDescData(const AEDesc* desc, void* dataPtr, Size maximumSize);
// An empty list (isRecord false) or record.
OSErr AECreateList(const void* factoringPtr, Size factoredSize, Boolean isRecord, AEDescList* resultList);
OSErr AECountItems(const AEDescList* list, long* count);
// Puts an item at `index` (1-based; 0 or count+1 appends).
OSErr AEPutPtr(AEDescList* list, long index, DescType typeCode, const void* dataPtr, Size dataSize);
OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc);
// A copy of item `index` (1-based) as `desiredType` (typeWildCard: as it is).
// errAEDescNotFound for a missing item, errAECoercionFail for another type.
OSErr AEGetNthDesc(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword, AEDesc* result);
// Parameters of an Apple event (a record keyed by AEKeyword).
OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc);
OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result);
OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType typeCode, const void* dataPtr, Size dataSize);
// Copies at most `maximumSize` bytes of a plain parameter's data; `typeCode`
// and `actualSize` (each may be null) tell its type and its whole size.
// errAEDescNotFound when absent, errAECoercionFail for another type.
OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode, void* dataPtr,
                    Size maximumSize, Size* actualSize);
// Attributes keyEventClassAttr and keyEventIDAttr of an Apple event (4 bytes).
OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                        void* dataPtr, Size maximumSize, Size* actualSize);
