// SPDX-License-Identifier: GPL-3.0-or-later
// The USB job's poll while a write is in flight ends when that write has
// completed: the whole program on the headless screen against a cutter that
// holds every write until the test lets it complete, as a cutter with a full
// buffer does.
#include "send_fixture.h"

#include "IOReturn.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace plotfeed::testing {
namespace {

using support::EmulatedCutter;
using support::EmulatedUsb;

class UsbPollTest : public SendFixture {
 protected:
  UsbPollTest() : cutter(usb.Add(support::RolandCutter())) { cutter.HoldEveryWrite(true); }

  // Calls `step` at every wait while the dialog is up and the write in flight
  // has been held for a few of them (the job is then in its poll, past the
  // progress update that followed the write), with the number of writes
  // submitted so far. Counts the waits that found the cutter idle.
  void WhileHeld(std::function<void(ScriptedUser&, int submitted)> step) {
    user.OnEveryWait([this, step](ScriptedUser& u, long) {
      if (ProgressWindow() == nullptr || finished_) return;
      const int submitted = cutter.SubmittedWrites();
      if (cutter.InFlight() == 0) {
        ++idleWaits;
        return;
      }
      if (submitted != lastSubmitted_) {
        lastSubmitted_ = submitted;
        heldWaits_ = 0;
      }
      if (++heldWaits_ == 3) step(u, submitted);
    });
  }
  void Finished() { finished_ = true; }

  EmulatedUsb usb;
  EmulatedCutter& cutter;
  int idleWaits = 0;

 private:
  int lastSubmitted_ = 0;
  int heldWaits_ = 0;
  bool finished_ = false;
};

// A completion that arrives while the job polls is acted on at once: the
// next chunk is written before the job waits again, so no wait ever finds
// the cutter idle with bytes left (the poll used to run out its 5 ticks).
TEST_F(UsbPollTest, ACompletionDuringThePollEndsItAndTheNextChunkGoesOut) {
  const std::vector<std::uint8_t> bytes = JobBytes(1000);
  const std::string path = WriteJobFile("paced.plt", bytes);
  StartProgram();
  int completions = 0;
  WhileHeld([&](ScriptedUser&, int) { completions += cutter.CompleteHeldWrites(); });
  SendThroughMenu(kSendUSBItem, path);

  EXPECT_EQ(completions, 4);
  EXPECT_EQ(idleWaits, 0) << "the job waited with the cutter idle after a completion";
  std::vector<std::uint8_t> expected = bytes;
  expected.resize(1024, 0);
  EXPECT_EQ(cutter.Bytes(), expected);
  EXPECT_EQ(app->lastTransferStatus, kIOReturnSuccess);
  EXPECT_TRUE(FailureAlerts().empty());
}

// A cancel key that comes with the completion still ends the transfer: no
// further chunk is written after it.
TEST_F(UsbPollTest, ACancelKeyStillWinsOverACompletionThatArrivesWithIt) {
  const std::string path = WriteJobFile("cancelled.plt", JobBytes(1000));
  StartProgram();
  int submittedAtCancel = 0;
  WhileHeld([&](ScriptedUser& u, int submitted) {
    if (submitted < 2) {
      cutter.CompleteHeldWrites();
      return;
    }
    submittedAtCancel = submitted;
    u.PressEscape();
    cutter.CompleteHeldWrites();
    Finished();
  });
  SendThroughMenu(kSendUSBItem, path);

  ASSERT_EQ(submittedAtCancel, 2);
  EXPECT_EQ(cutter.SubmittedWrites(), 2) << "a chunk was written after the cancel";
  EXPECT_EQ(cutter.InFlight(), 0);
  EXPECT_FALSE(cutter.Claimed());
  EXPECT_EQ(app->lastTransferStatus, kIOReturnSuccess);
  EXPECT_TRUE(FailureAlerts().empty());
}

}  // namespace
}  // namespace plotfeed::testing
