// SPDX-License-Identifier: GPL-3.0-or-later
// Apple events: from the screen through the queue to the installed handlers,
// with the handlers' results coming back; descriptors and lists; Gestalt.
#include "AppleEvents.h"
#include "Gestalt.h"
#include "toolbox/testing.h"
#include "scripted_user.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

namespace {

using plotfeed::testing::ScriptedUser;

// What the latest call of Recording received. The refcon tells which installation was called, as
// the tests install the same function several times.
struct Seen {
  AEEventID id = 0;
  long refcon = 0;
  std::vector<std::string> files;
};
Seen gSeen;
// The result that Recording gives back. HandlerResults sets it before it posts its event.
OSErr gAnswer = noErr;

// The size is asked for first and the string made to fit, so the text needs no terminator and may
// hold zero bytes.
std::string DescText(const AEDesc& desc) {
  std::string text(size_t(AEGetDescDataSize(&desc)), '\0');
  AEGetDescData(&desc, text.data(), Size(text.size()));
  return text;
}

// The record is cleared first, so nothing from an earlier call can satisfy a test. An event
// without a direct object, such as a quit, simply leaves the list of files empty.
OSErr Recording(const AppleEvent* event, AppleEvent* reply, long refcon) {
  gSeen = Seen{};
  gSeen.refcon = refcon;
  DescType type;
  Size size;
  AEGetAttributePtr(event, keyEventIDAttr, typeType, &type, &gSeen.id, sizeof gSeen.id, &size);
  AEDescList files;
  if (AEGetParamDesc(event, keyDirectObject, typeAEList, &files) == noErr) {
    long count = 0;
    AECountItems(&files, &count);
    // Apple event lists count from 1, so the last item has the index count.
    for (long i = 1; i <= count; ++i) {
      AEDesc file;
      // Asking for typeFileURL makes the call deliver the item as a URL. On failure the item comes
      // back as an empty descriptor, so disposing of it below is right in both cases.
      if (AEGetNthDesc(&files, i, typeFileURL, nullptr, &file) == noErr) gSeen.files.push_back(DescText(file));
      AEDisposeDesc(&file);
    }
    AEDisposeDesc(&files);
  }
  EXPECT_NE(reply, nullptr);
  return gAnswer;
}

// Takes the next high-level event and processes it.
OSErr ProcessNext() {
  EventRecord event;
  // A timeout of 0 means no waiting: the event must already have been posted. The 1 for "no event"
  // is none of the results the tests expect, so it cannot pass for a handler's answer.
  if (!WaitNextEvent(highLevelEventMask, &event, 0, nullptr)) return 1;
  return AEProcessAppleEvent(&event);
}

}  // namespace

// PrintTo is a friend so that googletest finds it through the argument's type and prints the
// answer instead of raw bytes when a case fails.
struct ResultCase {
  AEEventID id;
  OSErr answer;
  friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.answer; }
};

class HandlerResults : public testing::TestWithParam<ResultCase> {};

TEST_P(HandlerResults, ReachTheHandlerAndItsResultComesBack) {
  ScriptedUser user;
  for (AEEventID id : {kAEOpenApplication, kAEOpenDocuments, kAEPrintDocuments, kAEQuitApplication}) {
    // Each handler gets its own event ID as refcon. If the dispatcher picked the wrong entry, the
    // refcon would differ from the ID posted, though the function called is the same for all four.
    ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, id, NewAEEventHandlerUPP(Recording), long(id), false), noErr);
  }
  gAnswer = GetParam().answer;
  user.screen().PostAppleEvent(GetParam().id);
  EXPECT_EQ(ProcessNext(), GetParam().answer);
  EXPECT_EQ(gSeen.id, GetParam().id);
  EXPECT_EQ(gSeen.refcon, long(GetParam().id));
}

// Two cases let the handler itself answer errAEEventNotHandled. It must come back unchanged, and
// the checks on gSeen prove that the handler did run.
INSTANTIATE_TEST_SUITE_P(CoreEvents, HandlerResults,
                         testing::Values(ResultCase{kAEOpenApplication, noErr},
                                         ResultCase{kAEOpenDocuments, errAEEventNotHandled},
                                         ResultCase{kAEPrintDocuments, errAEEventNotHandled},
                                         ResultCase{kAEQuitApplication, noErr}));

TEST(AppleEvents, OpenDocumentsCarriesTheFilesAsURLs) {
  ScriptedUser user;
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, Recording, 0, false);
  // The two names cover both kinds of escape: the space becomes %20, and the percent sign itself
  // becomes %25, as it would otherwise read as the start of an escape. The slashes stay.
  user.screen().PostAppleEvent(kAEOpenDocuments, {"/tmp/job one.plt", "/tmp/b%.hpgl"});
  ASSERT_EQ(ProcessNext(), noErr);
  EXPECT_EQ(gSeen.files, (std::vector<std::string>{"file:///tmp/job%20one.plt", "file:///tmp/b%25.hpgl"}));
}

DescType gReason = 0;
OSErr gReasonResult = noErr;

// The result of the lookup is kept apart from the handler's own result, which is noErr either way,
// so a quit without a reason is still handled.
OSErr RecordingReason(const AppleEvent* event, AppleEvent*, long) {
  gReason = 0;
  DescType type = 0;
  Size size = 0;
  gReasonResult = AEGetParamPtr(event, keyAEQuitReason, typeType, &type, &gReason, sizeof gReason, &size);
  if (gReasonResult == noErr) {
    EXPECT_EQ(type, typeType);
    EXPECT_EQ(size, Size(sizeof gReason));
  }
  return noErr;
}

// A quit from the window system (Ctrl+Q, the window's close) says nothing of
// why; one from SIGTERM, SIGINT or SIGHUP says the session is ending.
TEST(AppleEvents, OnlyASignalsQuitSaysTheSessionIsEnding) {
  ScriptedUser user;
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, RecordingReason, 0, false);
  user.screen().PostAppleEvent(kAEQuitApplication);
  ASSERT_EQ(ProcessNext(), noErr);
  EXPECT_EQ(gReasonResult, errAEDescNotFound);

  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGTERM}) {
    ASSERT_EQ(raise(signal), 0);
    EventRecord event;
    ASSERT_TRUE(WaitNextEvent(highLevelEventMask, &event, 60, nullptr)) << "no quit for signal " << signal;
    ASSERT_EQ(AEProcessAppleEvent(&event), noErr);
    EXPECT_EQ(gReasonResult, noErr);
    EXPECT_EQ(gReason, DescType(kAEReallyLogOut));
  }
  EXPECT_EQ(platform::testing::PendingAppleEventCount(), 0);
}

TEST(AEDescriptors, AParameterComesBackByPointerOnlyAsItsOwnType) {
  AppleEvent event;
  // The third argument asks for a record and not a plain list, because parameters are stored under
  // keywords.
  ASSERT_EQ(AECreateList(nullptr, 0, true, &event), noErr);
  const SInt32 number = 42;
  ASSERT_EQ(AEPutParamPtr(&event, keyErrorNumber, typeSInt32, &number, sizeof number), noErr);
  SInt32 back = 0;
  DescType type = 0;
  Size size = 0;
  EXPECT_EQ(AEGetParamPtr(&event, keyErrorNumber, typeSInt32, &type, &back, sizeof back, &size), noErr);
  EXPECT_EQ(back, 42);
  EXPECT_EQ(type, typeSInt32);
  EXPECT_EQ(size, Size(sizeof back));
  // Asked for less, it copies less and still tells the whole size.
  UInt8 first = 0;
  EXPECT_EQ(AEGetParamPtr(&event, keyErrorNumber, typeWildCard, nullptr, &first, 1, &size), noErr);
  EXPECT_EQ(size, Size(sizeof back));
  // Both types are 4 bytes long, so it is the type alone that makes this fail.
  EXPECT_EQ(AEGetParamPtr(&event, keyErrorNumber, typeType, &type, &back, sizeof back, &size), errAECoercionFail);
  // A missing parameter also overwrites type and size, with typeNull and 0, so the values of the
  // calls before do not linger.
  EXPECT_EQ(AEGetParamPtr(&event, keyDirectObject, typeWildCard, &type, &back, sizeof back, &size), errAEDescNotFound);
  EXPECT_EQ(type, DescType(typeNull));
  EXPECT_EQ(size, 0);
  AEDisposeDesc(&event);
}

TEST(AppleEvents, WithoutAHandlerTheEventIsNotHandled) {
  ScriptedUser user;
  // A handler is installed for the same class but another ID, which shows that a matching class is
  // not enough.
  AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, Recording, 0, false);
  user.screen().PostAppleEvent(kAEQuitApplication);
  EXPECT_EQ(ProcessNext(), errAEEventNotHandled);
}

TEST(AppleEvents, AWildcardHandlerTakesWhatHasNoHandlerOfItsOwn) {
  ScriptedUser user;
  // The wildcard goes in first and the quit handler second. The print event must reach refcon 7
  // and the quit refcon 9, so the exact entry wins over the wildcard.
  AEInstallEventHandler(kCoreEventClass, typeWildCard, Recording, 7, false);
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, Recording, 9, false);
  user.screen().PostAppleEvent(kAEPrintDocuments);
  user.screen().PostAppleEvent(kAEQuitApplication);
  ProcessNext();
  EXPECT_EQ(gSeen.refcon, 7);
  ProcessNext();
  EXPECT_EQ(gSeen.refcon, 9);
}

TEST(AppleEvents, ASecondInstallReplacesTheHandler) {
  ScriptedUser user;
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, Recording, 1, false);
  // Function, class and ID are the same as before, so only the refcon can tell the two
  // installations apart.
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, Recording, 2, false);
  user.screen().PostAppleEvent(kAEQuitApplication);
  ProcessNext();
  EXPECT_EQ(gSeen.refcon, 2);
  // One removal empties the entry and the second finds nothing. Had the installs been stacked, the
  // first handler would still be there.
  EXPECT_EQ(AERemoveEventHandler(kCoreEventClass, kAEQuitApplication, Recording, false), noErr);
  EXPECT_EQ(AERemoveEventHandler(kCoreEventClass, kAEQuitApplication, Recording, false), errAEHandlerNotFound);
}

TEST(AppleEvents, OnlyTheDeliveredEventIsProcessedAndOnlyOnce) {
  ScriptedUser user;
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, Recording, 0, false);
  // The record is zeroed and marked as a key press, so the refusal rests on the kind of event. A
  // null pointer gets the same result.
  EventRecord keyEvent{};
  keyEvent.what = keyDown;
  EXPECT_EQ(AEProcessAppleEvent(&keyEvent), errAENotAppleEvent);
  EXPECT_EQ(AEProcessAppleEvent(nullptr), errAENotAppleEvent);

  user.screen().PostAppleEvent(kAEQuitApplication);
  EventRecord event;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 0, nullptr));
  EXPECT_EQ(AEProcessAppleEvent(&event), noErr);
  // The record is unchanged, but its event was used up by the call before.
  EXPECT_EQ(AEProcessAppleEvent(&event), errAENotAppleEvent);
}

TEST(AppleEvents, AnEventTakenButNotProcessedIsDroppedByTheNext) {
  ScriptedUser user;
  AEInstallEventHandler(kCoreEventClass, typeWildCard, Recording, 0, false);
  user.screen().PostAppleEvent(kAEOpenApplication);
  user.screen().PostAppleEvent(kAEQuitApplication);
  EventRecord first, second;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &first, 0, nullptr));  // taken and dropped, as a transfer's poll does
  ASSERT_TRUE(WaitNextEvent(everyEvent, &second, 0, nullptr));
  // The first record still looks like a high-level event, yet its event was dropped when the
  // second was taken. The handler therefore runs only for the quit, as the recorded ID shows.
  EXPECT_EQ(AEProcessAppleEvent(&first), errAENotAppleEvent);
  EXPECT_EQ(AEProcessAppleEvent(&second), noErr);
  EXPECT_EQ(gSeen.id, kAEQuitApplication);
  EXPECT_EQ(platform::testing::PendingAppleEventCount(), 0);
}

TEST(AEDescriptors, ListItemsComeBackByIndexAndType) {
  AEDescList list;
  ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
  // The text is followed by zeros up to 80 bytes, which also end the string for the comparison
  // below.
  const char ref[80] = "a file reference";
  // Index 0 means "append", whereas reading counts from 1: the two items are read back as 1 and 2.
  ASSERT_EQ(AEPutPtr(&list, 0, typeFSRef, ref, sizeof ref), noErr);
  ASSERT_EQ(AEPutPtr(&list, 0, typeUTF8Text, "text", 4), noErr);
  long count = -1;
  ASSERT_EQ(AECountItems(&list, &count), noErr);
  EXPECT_EQ(count, 2);

  // Starts at 1 so that the 0 expected below must have been written by the call; an item of a
  // plain list has no keyword.
  AEKeyword keyword = 1;
  AEDesc item;
  ASSERT_EQ(AEGetNthDesc(&list, 1, typeFSRef, &keyword, &item), noErr);
  EXPECT_EQ(keyword, 0u);
  EXPECT_EQ(item.descriptorType, typeFSRef);
  char out[80] = {};
  ASSERT_EQ(AEGetDescData(&item, out, sizeof out), noErr);
  EXPECT_STREQ(out, ref);
  AEDisposeDesc(&item);
  // Disposing also resets the descriptor, which lets the same variable take the next item.
  EXPECT_EQ(item.descriptorType, typeNull);
  EXPECT_EQ(item.dataHandle, nullptr);

  ASSERT_EQ(AEGetNthDesc(&list, 2, typeWildCard, nullptr, &item), noErr);
  EXPECT_EQ(item.descriptorType, typeUTF8Text);
  AEDisposeDesc(&item);
  AEDisposeDesc(&list);
}

// The name labels the case twice, in the printed parameter and in the name of the test, so it may
// hold only letters and digits.
struct NthCase {
  const char* name;
  long index;
  DescType type;
  OSErr expected;
  friend void PrintTo(const NthCase& c, std::ostream* os) { *os << c.name; }
};

class AEGetNthDescErrors : public testing::TestWithParam<NthCase> {};

TEST_P(AEGetNthDescErrors, FailWithAnEmptyDescriptor) {
  AEDescList list;
  AECreateList(nullptr, 0, false, &list);
  AEPutPtr(&list, 0, typeUTF8Text, "x", 1);
  // Given a type beforehand, so the check for typeNull proves that the failing call cleared the
  // descriptor and did not just leave it alone.
  AEDesc item{typeFSRef, nullptr};
  EXPECT_EQ(AEGetNthDesc(&list, GetParam().index, GetParam().type, nullptr, &item), GetParam().expected);
  EXPECT_EQ(item.descriptorType, typeNull);
  EXPECT_EQ(item.dataHandle, nullptr);
  AEDisposeDesc(&list);
}

// The list holds one item. Index 1 exists but has another type, while 0 and 2 lie on either side
// of the valid range and fail whatever the type.
INSTANTIATE_TEST_SUITE_P(AEDescriptors, AEGetNthDescErrors,
                         testing::Values(NthCase{"OtherType", 1, typeFSRef, errAECoercionFail},
                                         NthCase{"IndexZero", 0, typeWildCard, errAEIllegalIndex},
                                         NthCase{"PastTheEnd", 2, typeWildCard, errAEIllegalIndex}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AEDescriptors, DataIsCutAtTheGivenSizeAndNotAByteMore) {
  AEDesc desc;
  ASSERT_EQ(AECreateDesc(typeUTF8Text, "abcdef", 6, &desc), noErr);
  // The dashes mark what was not written: with a limit of 3, "abc" arrives and the last three
  // places must still be dashes.
  char out[6] = {'-', '-', '-', '-', '-', '-'};
  ASSERT_EQ(AEGetDescData(&desc, out, 3), noErr);
  EXPECT_EQ(std::string(out, 6), "abc---");
  AEDisposeDesc(&desc);
}

TEST(AEDescriptors, ADuplicateOutlivesItsOriginal) {
  AEDescList list, copy;
  AECreateList(nullptr, 0, false, &list);
  AEPutPtr(&list, 0, typeUTF8Text, "kept", 4);
  ASSERT_EQ(AEDuplicateDesc(&list, &copy), noErr);
  // The original goes before the copy is read, so the copy must hold data of its own.
  AEDisposeDesc(&list);
  AEDesc item;
  ASSERT_EQ(AEGetNthDesc(&copy, 1, typeUTF8Text, nullptr, &item), noErr);
  EXPECT_EQ(DescText(item), "kept");
  AEDisposeDesc(&item);
  AEDisposeDesc(&copy);
}

TEST(AEDescriptors, CountingSomethingThatIsNoListFails) {
  AEDesc value;
  AECreateDesc(typeUTF8Text, "x", 1, &value);
  // Starts at 5 to show that the failing call sets the count to 0, so a loop over the items would
  // do nothing.
  long count = 5;
  EXPECT_EQ(AECountItems(&value, &count), errAEWrongDataType);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(AECountItems(nullptr, &count), errAEWrongDataType);
  AEDisposeDesc(&value);
}

TEST(Gestalt, AnswersForAppleEventsAndNotForUnknownSelectors) {
  SInt32 response = 0;
  ASSERT_EQ(Gestalt(gestaltAppleEventsAttr, &response), noErr);
  // The constant is a bit number, not a mask, hence the shift.
  EXPECT_TRUE(response & (1 << gestaltAppleEventsPresent));
  EXPECT_EQ(Gestalt(FOUR_CHAR_CODE("zzzz"), &response), gestaltUndefSelectorErr);
  EXPECT_EQ(Gestalt(gestaltAppleEventsAttr, nullptr), paramErr);
}

TEST(Gestalt, ATestCanHideASelector) {
  SInt32 response = 0;
  platform::testing::HideGestaltSelector(gestaltAppleEventsAttr, true);
  EXPECT_EQ(Gestalt(gestaltAppleEventsAttr, &response), gestaltUndefSelectorErr);
  // The setting belongs to the process and not to this test, so it is undone here. The last check
  // proves that the selector answers again.
  platform::testing::HideGestaltSelector(gestaltAppleEventsAttr, false);
  EXPECT_EQ(Gestalt(gestaltAppleEventsAttr, &response), noErr);
}
