// SPDX-License-Identifier: GPL-3.0-or-later
// One USB connection against emulated cutters: open, asynchronous writes with
// their completions on the run loop, faults, and close.
#include "CUSBMacOSX.h"
#include "emulated_usb.h"
#include "iokit/registry.h"
#include "iokit/testing.h"
#include "usb_test_helpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <cstring>
#include <string>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using support::EmulatedCutter;
using support::EmulatedUsb;
using support::RolandCutter;
using support::RunLoopUntil;
using support::SummaCutter;
using support::UsbDeviceModel;
using support::UsbFault;

// Builds the record that OpenUSBComm searches by. The last field is the location: 0 lets the open
// match on vendor, product and class alone, so with two cutters of one model on the bus it does
// not say which is meant. A nonzero location must be the device's own, as the location tests below
// show.
USBDeviceInfoRecord RecordFor(const UsbDeviceModel& model) {
  return {model.interfaceClass, model.vendor, model.product, "ignored", 0};
}

// Repeatable test data in which misplaced chunks show. Since 131 is odd, each run of 256 bytes
// holds all 256 values, and the i >> 8 term shifts each following run by one: with seed 3, byte 0
// is 21, byte 1 is 152 and byte 256 is 22. A repeated or swapped 256-byte chunk therefore does not
// compare equal.
std::vector<std::uint8_t> Pattern(size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return bytes;
}

// Writes `data` in chunks of at most 256 bytes, one in flight, as the
// transfer job does; returns the first failure or 0.
SInt32 SendAll(CUSBMacOSX& usb, const std::vector<std::uint8_t>& data) {
  // Static because WriteBytes is asynchronous: the buffer has to outlive the call, even when the
  // wait below gives up and returns with a write still in flight.
  static std::uint8_t staging[256];
  size_t sent = 0;
  while (sent < data.size()) {
    // The last chunk takes what is left: 700 bytes go out as 256, 256 and 188.
    UInt32 count = UInt32(std::min<size_t>(256, data.size() - sent));
    std::memcpy(staging, data.data() + sent, count);
    const SInt32 err = usb.WriteBytes(staging, &count);
    // A failure seen here may belong to the chunk before: a completion's error is handed back by
    // the next WriteBytes, which then starts nothing.
    if (err != 0) return err;
    // The buffer is refilled on the next pass, so the write must have completed first. -1 stands
    // for a wait that ran out.
    if (!RunLoopUntil([&] { return !usb.writePending; })) return -1;
    // Counts on a successful start leaving count as it was, which
    // WritesArriveByteForByteOneTransferPerWrite checks.
    sent += count;
  }
  // Without this extra call a failure of the last chunk would go unnoticed. If there is none to
  // hand back, the call starts an empty write that nobody waits for, so writePending may still be
  // set when this returns.
  UInt32 none = 0;
  return usb.WriteBytes(staging, &none);  // hands back the last completion's failure, if any
}

class Connection : public testing::Test {
 protected:
  // A member of the fixture, so it outlives the locals of a test body: a connection declared there
  // is destroyed, and so closed, while the emulated bus still exists.
  EmulatedUsb usb_;
};

TEST_F(Connection, OpensTheModelsInterfaceAndWritesToItsFirstOutPipe) {
  struct Case {
    UsbDeviceModel model;
    std::uint8_t outEndpoint;
  };
  // The vendor-class cutter lists its IN endpoint first: its OUT pipe is pipe 2.
  for (const Case& c : {Case{RolandCutter(), 0x01}, Case{SummaCutter(), 0x02}}) {
    SCOPED_TRACE(c.model.vendor);
    EmulatedCutter& cutter = usb_.Add(c.model);
    CUSBMacOSX connection(RecordFor(c.model));
    ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
    EXPECT_TRUE(cutter.Claimed());
    const auto data = Pattern(700, c.model.vendor);
    EXPECT_EQ(SendAll(connection, data), 0);
    EXPECT_EQ(cutter.Bytes(), data);
    // One entry for each data chunk: 700 bytes make three transfers, all on the expected endpoint.
    EXPECT_EQ(cutter.TransferEndpoints(), std::vector<std::uint8_t>(3, c.outEndpoint));
    // Configuration 1 is already active: selecting it sends nothing.
    EXPECT_EQ(cutter.SetConfigurationRequests(), 0);
    EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
    EXPECT_FALSE(cutter.Claimed());
  }
}

TEST_F(Connection, WritesArriveByteForByteOneTransferPerWrite) {
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  cutter.SetLatency(std::chrono::milliseconds(1));
  CUSBMacOSX connection(RecordFor(RolandCutter()));
  ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  // Ten full chunks and a short one of 17 bytes, 2577 in all, which gives the eleven transfers
  // counted below.
  const auto data = Pattern(10 * 256 + 17, 3);
  static std::uint8_t staging[256];
  size_t sent = 0;
  while (sent < data.size()) {
    UInt32 count = UInt32(std::min<size_t>(256, data.size() - sent));
    std::memcpy(staging, data.data() + sent, count);
    ASSERT_EQ(connection.WriteBytes(staging, &count), 0);
    EXPECT_EQ(count, std::min<size_t>(256, data.size() - sent));  // left as it was
    EXPECT_TRUE(connection.writePending);
    // At most one, not exactly one: the cutter may already be done with the transfer while its
    // completion still waits for the run loop, and writePending stays set until that is delivered.
    EXPECT_LE(cutter.InFlight(), 1);
    ASSERT_TRUE(RunLoopUntil([&] { return !connection.writePending; }));
    sent += count;
  }
  const auto transfers = cutter.Transfers();
  ASSERT_EQ(transfers.size(), 11u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(transfers[i].size(), 256u) << i;
  EXPECT_EQ(transfers[10].size(), 17u);
  EXPECT_EQ(cutter.Bytes(), data);
  EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
}

// The owner's completion hook runs after the completion has cleared
// writePending and stored its status, so the next write may start from it:
// one write in flight all the same, and every byte arrives in order.
TEST_F(Connection, TheCompletionHookMayStartTheNextWrite) {
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  cutter.SetLatency(std::chrono::milliseconds(1));
  CUSBMacOSX connection(RecordFor(RolandCutter()));
  ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  // All that the completion hook needs, reached through its refCon pointer. The hook counts what
  // it sees instead of asserting, and the test body checks the counts once the chain has ended.
  struct Chain {
    CUSBMacOSX* connection;
    EmulatedCutter* cutter;
    std::vector<std::uint8_t> data;
    // Bytes handed to WriteBytes so far, not bytes completed: Start moves it on before the write
    // is even started.
    size_t next = 0;
    int calls = 0, pendingSeen = 0, busySeen = 0;
    // One buffer is enough for the whole chain, because the next Start runs only after the
    // previous write has completed.
    std::uint8_t staging[256];
    SInt32 Start() {
      UInt32 count = UInt32(std::min<size_t>(256, data.size() - next));
      std::memcpy(staging, data.data() + next, count);
      next += count;
      return connection->WriteBytes(staging, &count);
    }
  } chain{&connection, &cutter, Pattern(9 * 256 + 40, 5), 0, 0, 0, 0, {}};
  connection.afterWriteRefCon = &chain;
  // The lambda captures nothing, so it can serve as a plain function pointer; the Chain comes in
  // through refCon.
  connection.afterWriteCompletion = [](void* refCon) {
    auto* c = static_cast<Chain*>(refCon);
    ++c->calls;
    if (c->connection->writePending) ++c->pendingSeen;
    if (c->cutter->InFlight() != 0) ++c->busySeen;
    // The chain ends by itself: after the last chunk next equals the size, and after a failed
    // write nothing more is started.
    if (c->connection->LastWriteStatus() == kIOReturnSuccess && c->next < c->data.size()) c->Start();
  };
  ASSERT_EQ(chain.Start(), 0);
  // Both conditions are needed. Between two chunks the flag alone says nothing about the rest, and
  // next already equals the size while the last chunk is still in flight.
  ASSERT_TRUE(RunLoopUntil([&] { return !connection.writePending && chain.next == chain.data.size(); }));
  // 9 * 256 + 40 bytes make nine full chunks and one of 40, with one hook call for each.
  EXPECT_EQ(chain.calls, 10);
  EXPECT_EQ(chain.pendingSeen, 0);
  EXPECT_EQ(chain.busySeen, 0);
  EXPECT_EQ(cutter.Bytes(), chain.data);
  EXPECT_EQ(cutter.Transfers().size(), 10u);

  // A failed completion reaches the hook with its status stored.
  cutter.ArmFault(UsbFault::kStall);
  // Exactly one chunk, so next reaches the size at once and the hook starts no second write
  // whatever the status. The count of calls goes from 10 to 11.
  chain.data = Pattern(256, 6);
  chain.next = 0;
  ASSERT_EQ(chain.Start(), 0);
  ASSERT_TRUE(RunLoopUntil([&] { return !connection.writePending; }));
  EXPECT_EQ(chain.calls, 11);
  EXPECT_EQ(connection.LastWriteStatus(), kIOReturnDeviceError);
  EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
}

TEST_F(Connection, ZeroLengthWriteIsSentAsAnEmptyTransfer) {
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  CUSBMacOSX connection(RecordFor(RolandCutter()));
  ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  std::uint8_t byte = 0;
  UInt32 count = 0;
  ASSERT_EQ(connection.WriteBytes(&byte, &count), 0);
  ASSERT_TRUE(RunLoopUntil([&] { return !connection.writePending; }));
  ASSERT_EQ(cutter.Transfers().size(), 1u);
  EXPECT_TRUE(cutter.Transfers()[0].empty());
}

TEST_F(Connection, WriteWhilePendingIsBusyAndCountsNothing) {
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  // Keeps the first write from completing, so the second is sure to find it pending.
  cutter.ArmFault(UsbFault::kHold);
  CUSBMacOSX connection(RecordFor(RolandCutter()));
  ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  static std::uint8_t data[4] = {1, 2, 3, 4};
  UInt32 count = 4;
  ASSERT_EQ(connection.WriteBytes(data, &count), 0);
  // Gives a completion the chance to arrive; the checks below show that none did.
  platform::cf::CurrentRunLoop().RunOnce(std::chrono::milliseconds(20));
  // Set again so that the 0 expected below can only come from the refused call.
  count = 4;
  EXPECT_EQ(connection.WriteBytes(data, &count), kIOReturnBusy);
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(connection.writePending);
  // Only the first write is in flight; the refused one never reached the cutter. It is still held
  // when the test ends, and the connection's destructor closes over it.
  EXPECT_EQ(cutter.InFlight(), 1);
}

// A write that fails is handed back once by the next WriteBytes, with count
// 0 and no write started; the one after that writes again. (Each case runs
// in a process of its own: a cutter of the same model left over from another
// case would be found first.)
struct FailedWriteCase {
  // Armed for the first write only; the writes after it meet a working cutter.
  UsbFault fault;
  // What the following WriteBytes returns for that fault.
  IOReturn reported;
};

// GoogleTest finds this by argument-dependent lookup and uses it in its messages; without it the
// case would be printed as raw bytes.
void PrintTo(const FailedWriteCase& c, std::ostream* out) { *out << "fault " << int(c.fault); }

class FailedWrite : public Connection, public testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWrite, IsReportedOnceThenWritingGoesOn) {
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  CUSBMacOSX connection(RecordFor(RolandCutter()));
  ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  static std::uint8_t first[3] = {'b', 'a', 'd'};
  static std::uint8_t second[2] = {'o', 'k'};
  // Armed after the open and just before the write it is meant for.
  cutter.ArmFault(GetParam().fault);
  UInt32 count = 3;
  // The start itself succeeds: the fault shows only in the completion, so the error has to wait
  // for the next call.
  ASSERT_EQ(connection.WriteBytes(first, &count), 0);
  ASSERT_TRUE(RunLoopUntil([&] { return !connection.writePending; }));
  count = 2;
  EXPECT_EQ(connection.WriteBytes(second, &count), GetParam().reported);
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(connection.writePending);
  // The call that handed back the error set count to 0, so it is filled in again; otherwise this
  // would be an empty write.
  count = 2;
  ASSERT_EQ(connection.WriteBytes(second, &count), 0);
  EXPECT_EQ(count, 2u);
  ASSERT_TRUE(RunLoopUntil([&] { return !connection.writePending; }));
  // Neither the failed "bad" nor the refused first try of "ok" left bytes behind; "ok" arrives
  // once.
  EXPECT_EQ(cutter.Bytes(), std::vector<std::uint8_t>({'o', 'k'}));
  EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
}

INSTANTIATE_TEST_SUITE_P(StallAndError, FailedWrite,
                         testing::Values(FailedWriteCase{UsbFault::kStall, kIOReturnDeviceError},
                                         FailedWriteCase{UsbFault::kFail, kIOReturnIOError}),
                         [](const testing::TestParamInfo<FailedWriteCase>& info) {
                           // Becomes part of the test's name, where GoogleTest takes only letters,
                           // digits and underscores.
                           return std::string(info.param.fault == UsbFault::kStall ? "Stall" : "Error");
                         });

class Unplug : public Connection, public testing::WithParamInterface<bool> {};

// The device goes with the transfer (false) or while a transfer is held (true).
TEST_P(Unplug, MidWriteEndsInAnErrorNotAHang) {
  const bool duringHeldWrite = GetParam();
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  CUSBMacOSX connection(RecordFor(RolandCutter()));
  ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  // With kHold the write stays in flight until the device is pulled below; with kUnplug the
  // transfer itself takes the device away.
  cutter.ArmFault(duringHeldWrite ? UsbFault::kHold : UsbFault::kUnplug);
  static std::uint8_t staging[256];
  UInt32 count = 256;
  ASSERT_EQ(connection.WriteBytes(staging, &count), 0);
  if (duringHeldWrite) {
    // Lets the run loop turn once with the write held, so the unplug comes in the middle of it.
    platform::cf::CurrentRunLoop().RunOnce(std::chrono::milliseconds(20));
    cutter.Unplug();
  }
  ASSERT_TRUE(RunLoopUntil([&] { return !connection.writePending; }));
  count = 256;
  EXPECT_EQ(connection.WriteBytes(staging, &count), kIOReturnNoDevice);
  // The device is gone: the next write is refused or fails, but never hangs.
  count = 256;
  // Both outcomes are accepted. A refusal needs no waiting; a write that did start must still
  // complete, with whatever status.
  if (connection.WriteBytes(staging, &count) == 0) {
    ASSERT_TRUE(RunLoopUntil([&] { return !connection.writePending; }));
  }
  EXPECT_TRUE(cutter.Transfers().empty());
  // The result is not checked, as the device is gone; what counts is that the close lets go of its
  // registry objects, which the next line checks while the connection still exists.
  connection.CloseUSBComm();
  EXPECT_EQ(platform::testing::LiveRegistryObjectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(WithTheTransferOrWhileHeld, Unplug, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "WhileHeld" : "WithTheTransfer");
                         });

// usblp binds printer-class cutters: it is detached while the connection
// holds the interface and bound again when the connection gives it back.
TEST_F(Connection, KernelDriverIsDetachedWhileOpenAndBoundAgainAfterClose) {
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  cutter.BindKernelDriver("usblp");
  CUSBMacOSX connection(RecordFor(RolandCutter()));
  ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  EXPECT_FALSE(cutter.KernelDriverBound());
  EXPECT_EQ(SendAll(connection, {'I', 'N', ';'}), 0);
  EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
  EXPECT_TRUE(cutter.KernelDriverBound());
  EXPECT_EQ(cutter.Bytes(), std::vector<std::uint8_t>({'I', 'N', ';'}));
}

TEST_F(Connection, ClaimRefusedAsBusyIsRetriedFiveTimesOneSecondApartThenNotOpen) {
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  cutter.RefuseClaimsAsBusy(true);
  static std::vector<UInt32> pauses;
  pauses.clear();
  static const USBOpenBehaviour recording = {[](UInt32 ticks, UInt32*) { pauses.push_back(ticks); }, nullptr};
  CUSBMacOSX connection(RecordFor(RolandCutter()), &recording);
  EXPECT_EQ(connection.OpenUSBComm(), kIOReturnNotOpen);
  EXPECT_EQ(cutter.ClaimAttempts(), 5);
  EXPECT_EQ(pauses, std::vector<UInt32>(5, 60));  // a second after each, the last included
  EXPECT_EQ(connection.OpenFailureCause(), kIOReturnExclusiveAccess);
  EXPECT_EQ(connection.CloseUSBComm(), kIOReturnNotOpen);  // nothing was left open
  std::uint8_t byte = 0;
  UInt32 count = 1;
  EXPECT_EQ(connection.WriteBytes(&byte, &count), kIOReturnNotOpen);
  EXPECT_EQ(platform::testing::LiveRegistryObjectCount(), 0u);
}

TEST_F(Connection, ClaimFreedDuringTheRetriesOpens) {
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  cutter.RefuseClaimsAsBusy(true);
  static EmulatedCutter* held;
  static int pauses;
  held = &cutter;
  pauses = 0;
  static const USBOpenBehaviour lettingGo = {[](UInt32, UInt32*) {
                                               // the other program lets go
                                               if (++pauses == 2) held->RefuseClaimsAsBusy(false);
                                             },
                                             nullptr};
  CUSBMacOSX connection(RecordFor(RolandCutter()), &lettingGo);
  EXPECT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  EXPECT_EQ(cutter.ClaimAttempts(), 3);
  EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
}

// Interfaces whose endpoints give no bulk or interrupt OUT pipe still open;
// every write is then refused.
TEST_F(Connection, InterfaceWithoutOutPipeOpensAndRefusesWrites) {
  struct Case {
    const char* what;
    // Endpoint address and transfer type, as in a USB descriptor: the top bit of the address marks
    // IN, and type 1 is isochronous, 2 bulk and 3 interrupt.
    std::vector<support::UsbEndpoint> endpoints;
  };
  const Case cases[] = {
      {"only an IN pipe", {{0x81, 2}}},
      {"no endpoints", {}},
      {"isochronous OUT", {{0x01, 1}, {0x82, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UsbDeviceModel model = RolandCutter();
    model.endpoints = c.endpoints;
    usb_.Add(model);
    CUSBMacOSX connection(RecordFor(model));
    ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
    std::uint8_t byte = 0;
    UInt32 count = 1;
    EXPECT_EQ(connection.WriteBytes(&byte, &count), kIOReturnNotWritable);
    // This refusal leaves count alone, unlike the busy answer, which sets it to 0.
    EXPECT_EQ(count, 1u);
    // Asked twice because the refusal is lasting, not handed back once like the failure of a
    // completed write.
    EXPECT_EQ(connection.WriteBytes(&byte, &count), kIOReturnNotWritable);
    EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
  }
}

struct PipeCase {
  const char* what;
  std::vector<support::UsbEndpoint> endpoints;
  // Address of the endpoint the data is expected on.
  std::uint8_t used;
};

void PrintTo(const PipeCase& c, std::ostream* out) { *out << c.what; }

class OutPipe : public Connection, public testing::WithParamInterface<PipeCase> {};

TEST_P(OutPipe, FirstBulkOrInterruptOutPipeIsUsed) {
  UsbDeviceModel model = SummaCutter();
  model.endpoints = GetParam().endpoints;
  EmulatedCutter& cutter = usb_.Add(model);
  CUSBMacOSX connection(RecordFor(model));
  ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  EXPECT_EQ(SendAll(connection, {1, 2, 3}), 0);
  EXPECT_EQ(cutter.TransferEndpoints(), std::vector<std::uint8_t>{GetParam().used});
  EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
}

// The order of listing decides, not the endpoint number: with 0x82, 0x03, 0x01 the IN endpoint is
// passed over and 0x03 wins over 0x01. An isochronous OUT endpoint is passed over too, so 0x05
// gives way to the bulk 0x06.
INSTANTIATE_TEST_SUITE_P(Layouts, OutPipe,
                         testing::Values(PipeCase{"two bulk OUT", {{0x82, 2}, {0x03, 2}, {0x01, 2}}, 0x03},
                                         PipeCase{"interrupt OUT", {{0x81, 3}, {0x04, 3}}, 0x04},
                                         PipeCase{"isochronous before bulk", {{0x05, 1}, {0x06, 2}}, 0x06}),
                         [](const testing::TestParamInfo<PipeCase>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name) {
                             // Turns "two bulk OUT" into "two_bulk_OUT", since spaces are not
                             // allowed in test names. The cast matters because isalnum is
                             // undefined for negative char values.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(Connection, OpenFailsAndLeavesNothingOpenWithoutAMatchingDeviceOrInterface) {
  struct Case {
    const char* what;
    USBDeviceInfoRecord record;
    IOReturn cause;
  };
  UsbDeviceModel roland = RolandCutter();
  EmulatedCutter& cutter = usb_.Add(roland);
  // A location whose port is one above the cutter's own, so the ids match but the place does not.
  // With the cutter on port 1 it is 0x01000000 | 2 << 20, or 0x01200000.
  const UInt32 elsewhere = 0x01000000u | (cutter.port() + 1) << 20;
  const Case cases[] = {
      {"no device with these ids", {7, 0x0B75, 0x0303, "", 0}, kIOReturnNoDevice},
      {"no device at the location", {7, roland.vendor, roland.product, "", elsewhere}, kIOReturnNoDevice},
      {"no interface of the class", {0xFF, roland.vendor, roland.product, "", 0}, kIOReturnNotOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CUSBMacOSX connection(c.record);
    EXPECT_EQ(connection.OpenUSBComm(), kIOReturnNotOpen);
    EXPECT_EQ(connection.OpenFailureCause(), c.cause);
    // In the last case the device is found and only its interface is missing, so the open must
    // also undo what it had already done.
    EXPECT_FALSE(cutter.Claimed());
    EXPECT_EQ(connection.CloseUSBComm(), kIOReturnNotOpen);
    // Counted while the connection still exists: the failed open has to release everything itself,
    // not leave it to the destructor.
    EXPECT_EQ(platform::testing::LiveRegistryObjectCount(), 0u);
  }
  // The device was given back: another connection opens it.
  CUSBMacOSX connection(RecordFor(roland));
  EXPECT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
}

// The records discovery makes, in registry order.
std::vector<USBDeviceInfoRecord> Discovered() {
  Handle list = nullptr;
  const SInt16 count = CUSBMacOSX::FindReadyUSBPorts(&list);
  // A count of zero or less gives an empty vector, and the copy below is sized by it, so it reads
  // no more records than were reported.
  std::vector<USBDeviceInfoRecord> records(size_t(count > 0 ? count : 0));
  if (list) {
    // The handle points to a pointer to the records, which lie one after another. They are copied
    // out before DisposeHandle frees them.
    std::memcpy(records.data(), *list, records.size() * sizeof(USBDeviceInfoRecord));
    DisposeHandle(list);
  }
  return records;
}

// Two cutters of one model: the record of each opens that one, whichever
// comes first in the registry.
TEST_F(Connection, OpensTheDeviceAtTheRecordsLocationAndNoOther) {
  // The index is used for both arrays, so the test relies on the registry listing the cutters in
  // the order they were added.
  EmulatedCutter* cutters[] = {&usb_.Add(RolandCutter()), &usb_.Add(RolandCutter())};
  const auto records = Discovered();
  ASSERT_EQ(records.size(), 2u);
  // The second cutter goes first: an open that ignored the location and took the first match would
  // fail right away.
  for (size_t chosen : {1u, 0u}) {
    SCOPED_TRACE(chosen);
    CUSBMacOSX connection(records[chosen]);
    ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
    EXPECT_EQ(connection.OpenFailureCause(), kIOReturnSuccess);
    EXPECT_TRUE(cutters[chosen]->Claimed());
    EXPECT_FALSE(cutters[1 - chosen]->Claimed());
    const auto data = Pattern(300, unsigned(chosen));
    EXPECT_EQ(SendAll(connection, data), 0);
    EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
    // Each cutter is chosen once, so it must hold its own pattern and nothing meant for the other.
    EXPECT_EQ(cutters[chosen]->Bytes(), data);
  }
  // One claim each shows that opening one cutter did not even try the other.
  EXPECT_EQ(cutters[0]->ClaimAttempts(), 1);
  EXPECT_EQ(cutters[1]->ClaimAttempts(), 1);
}

// The open still answers kIOReturnNotOpen, but keeps what went wrong; a
// later open that succeeds forgets it.
TEST_F(Connection, FailedOpenKeepsItsFirstRealCause) {
  struct Case {
    const char* what;
    void (*arrange)(EmulatedCutter&);
    IOReturn cause;
  };
  const Case cases[] = {
      {"held by another program", [](EmulatedCutter& c) { c.RefuseClaimsAsBusy(true); }, kIOReturnExclusiveAccess},
      {"unplugged since it was listed", [](EmulatedCutter& c) { c.Unplug(); }, kIOReturnNoDevice},
      {"node not ours to open", nullptr, kIOReturnNotPrivileged},
  };
  static const USBOpenBehaviour noWait = {[](UInt32, UInt32*) {}, nullptr};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedCutter& cutter = usb_.Add(RolandCutter());
    const auto records = Discovered();
    ASSERT_FALSE(records.empty());
    CUSBMacOSX connection(records.back(), &noWait);
    {
      std::optional<support::NodeAccessDenied> denied;
      if (c.arrange)
        c.arrange(cutter);
      else
        denied.emplace(cutter);
      EXPECT_EQ(connection.OpenUSBComm(), kIOReturnNotOpen);
    }
    EXPECT_EQ(connection.OpenFailureCause(), c.cause);
    EXPECT_FALSE(cutter.Claimed());
    EXPECT_EQ(connection.CloseUSBComm(), kIOReturnNotOpen);
    if (c.cause == kIOReturnExclusiveAccess) {
      cutter.RefuseClaimsAsBusy(false);
      ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
      EXPECT_EQ(connection.OpenFailureCause(), kIOReturnSuccess);
    }
  }
}

TEST_F(Connection, WriteChecksComeInOrder) {
  usb_.Add(RolandCutter());
  CUSBMacOSX connection(RecordFor(RolandCutter()));
  std::uint8_t byte = 0;
  UInt32 count = 1;
  // The connection is never opened in this test, so paramErr here proves that the arguments are
  // checked before the open state.
  EXPECT_EQ(connection.WriteBytes(nullptr, &count), paramErr);
  EXPECT_EQ(connection.WriteBytes(&byte, nullptr), paramErr);
  EXPECT_EQ(connection.WriteBytes(&byte, &count), kIOReturnNotOpen);
  EXPECT_EQ(count, 1u);
}

TEST_F(Connection, ClosingTwiceGivesNotOpenTheSecondTime) {
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  {
    // The inner block makes the destructor run before the final check on the claim.
    CUSBMacOSX connection(RecordFor(RolandCutter()));
    ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
    EXPECT_EQ(connection.CloseUSBComm(), kIOReturnSuccess);
    EXPECT_EQ(connection.CloseUSBComm(), kIOReturnNotOpen);
  }  // the destructor closes once more and changes nothing
  EXPECT_FALSE(cutter.Claimed());
}

// The held transfer is cancelled and reaped inside the close; its completion
// is never delivered, so it cannot touch the connection afterwards.
TEST_F(Connection, CloseWithAHeldWriteInFlightReturnsAndDropsTheCompletion) {
  EmulatedCutter& cutter = usb_.Add(RolandCutter());
  cutter.ArmFault(UsbFault::kHold);
  // On the heap so that it can be freed in the middle of the test, with the run loop turning
  // afterwards.
  auto* connection = new CUSBMacOSX(RecordFor(RolandCutter()));
  ASSERT_EQ(connection->OpenUSBComm(), kIOReturnSuccess);
  static std::uint8_t data[8] = {};
  UInt32 count = 8;
  ASSERT_EQ(connection->WriteBytes(data, &count), 0);
  platform::cf::CurrentRunLoop().RunOnce(std::chrono::milliseconds(20));
  ASSERT_EQ(cutter.InFlight(), 1);
  EXPECT_EQ(connection->CloseUSBComm(), kIOReturnSuccess);
  // The held write was cancelled, not completed, which is why it never shows up among the
  // transfers.
  EXPECT_EQ(cutter.DiscardedTransfers(), 1);
  EXPECT_EQ(cutter.InFlight(), 0);
  // Only a completion clears the flag and this one is dropped, so waiting on writePending after
  // such a close would never succeed.
  EXPECT_TRUE(connection->writePending);  // the close leaves the flag as it was
  EXPECT_FALSE(cutter.Claimed());
  delete connection;
  // Nothing more may arrive for the freed connection (the sanitizer build
  // would catch a completion on it).
  for (int i = 0; i < 5; ++i) platform::cf::CurrentRunLoop().RunOnce(std::chrono::milliseconds(10));
  EXPECT_TRUE(cutter.Transfers().empty());
}

}  // namespace
