// SPDX-License-Identifier: GPL-3.0-or-later
// The backend under a real print server: jobs sent with `lp -o raw` reach an
// emulated cutter byte for byte and in order; a cancelled job stops at once
// and leaves the cutter ready; a busy cutter keeps the job queued with the
// reason on show; a job that fails once some of it went stops the queue and
// is never sent again by itself; a URI that can never work stops the queue at
// once; the progress follows what the cutter took; discovery lists the
// emulated devices. Every queue sends a failed job again after a second
// (retry-job), so that a job sent twice would show.
#include "child_run.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "print_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using cups_test::PrintServer;
using cups_test::WaitUntil;

// Sends jobs through a real print server to an emulated cutter and compares what the cutter
// received with what was printed. A test sets up the cutter first, then calls StartWithQueue,
// prints files with Print and waits on the cutter and the queue together. Progress is polled with
// WaitUntil because the server and backend run as separate processes. Each job has its own pattern
// seed, so bytes from one cannot pass for those of another. The last test needs no server and
// checks the backend's device listing directly.
Bytes Pattern(size_t size, unsigned seed) {
  Bytes job(size);
  for (size_t i = 0; i < size; ++i) job[i] = std::uint8_t(i * 13 + seed);
  return job;
}

// What the cutter receives for a job: the job, then zeros to a multiple of 32.
Bytes Padded(Bytes job) {
  // For example 777 bytes become (777 + 31) / 32 = 25 blocks, which is 800 bytes.
  job.resize((job.size() + 31) / 32 * 32, 0);
  return job;
}

std::string WriteJob(const Bytes& job, const std::string& name) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(job.data()), std::streamsize(job.size()));
  return path;
}

// "request id is cutter-3 (1 file(s))" gives "cutter-3".
std::string JobId(const std::string& lpOutput) {
  std::smatch match;
  // The capture ends at the first blank, which leaves out the file count. Output without the
  // phrase gives an empty string.
  return std::regex_search(lpOutput, match, std::regex("request id is (\\S+)")) ? match[1].str() : "";
}

class CupsBackend : public testing::Test {
 protected:
  void SetUp() override {
    // An empty reason means the server can run. Skipping here in SetUp keeps the test body from
    // running at all.
    if (const std::string why = PrintServer::WhyNotAvailable(); !why.empty()) GTEST_SKIP() << why;
  }

  // A running server with the raw queue "cutter" on `uri`.
  void StartWithQueue(const std::string& uri) {
    server = std::make_unique<PrintServer>();
    ASSERT_TRUE(server->Started()) << server->Log();
    const support::ChildRun added = server->Client(
        {"lpadmin", "-p", "cutter", "-E", "-v", uri, "-m", "raw", "-o", "printer-error-policy=retry-job"});
    ASSERT_EQ(added.status, 0) << added.out << added.err << server->Log();
  }

  std::string Print(const std::string& path) {
    const support::ChildRun printed = server->Client({"lp", "-d", "cutter", "-o", "raw", path});
    // EXPECT rather than ASSERT, because the fatal macros return without a value and do not
    // compile in a function that returns a string.
    EXPECT_EQ(printed.status, 0) << printed.out << printed.err;
    return JobId(printed.out);
  }

  std::string Queue() const { return server->Client({"lpstat", "-o", "cutter"}).out; }
  std::string PrinterState() const { return server->Client({"lpstat", "-p", "cutter"}).out; }
  bool QueueEmpty() const { return Queue().empty(); }
  bool QueueStopped() const { return PrinterState().find("disabled") != std::string::npos; }

  std::unique_ptr<PrintServer> server;
};

TEST_F(CupsBackend, TwoRawJobsArriveByteForByteAndInOrder) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "RX-100";
  support::EmulatedCutter& cutter = usb.Add(model);
  StartWithQueue("plotfeed:/usb/0b75:0302/serial/RX-100");

  const Bytes first = Pattern(5000, 1), second = Pattern(777, 2);
  // Both jobs are handed in without waiting for the first, so their order at the cutter is the
  // queue's doing.
  Print(WriteJob(first, "first.plt"));
  Print(WriteJob(second, "second.plt"));
  Bytes expected = Padded(first);
  const Bytes tail = Padded(second);
  expected.insert(expected.end(), tail.begin(), tail.end());
  // Both conditions are needed: the last byte can arrive before the backend has exited and
  // released the cutter. The size test is >=, so surplus bytes end the wait and then fail the
  // exact comparison. The total here is 5024 + 800 = 5824 bytes.
  ASSERT_TRUE(WaitUntil([&] { return cutter.Bytes().size() >= expected.size() && QueueEmpty(); }, 60s))
      << cutter.Bytes().size() << " bytes\n"
      << Queue() << server->Log();
  EXPECT_TRUE(cutter.Bytes() == expected);
  EXPECT_FALSE(cutter.Claimed());
  const std::string completed = server->Client({"lpstat", "-W", "completed", "-o", "cutter"}).out;
  // The server is new, so its job numbers start at 1.
  EXPECT_NE(completed.find("cutter-1"), std::string::npos) << completed;
  EXPECT_NE(completed.find("cutter-2"), std::string::npos) << completed;
}

TEST_F(CupsBackend, CancelStopsTheTransferAndTheNextJobArrivesWhole) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.SetLatency(20ms);
  StartWithQueue("plotfeed:/usb/0b75:0302/port/1-1");

  const Bytes longJob = Pattern(128 * 1024, 3), next = Pattern(1000, 4);
  const std::string id = Print(WriteJob(longJob, "long.plt"));
  // Five transfers show that the job is under way, and with the latency set above most of its 128
  // KiB is still to come.
  ASSERT_TRUE(WaitUntil([&] { return cutter.Transfers().size() >= 5; }, 60s)) << server->Log();
  const support::ChildRun cancelled = server->Client({"cancel", id});
  ASSERT_EQ(cancelled.status, 0) << cancelled.err;
  ASSERT_TRUE(WaitUntil([&] { return !cutter.Claimed() && QueueEmpty(); }, 30s)) << Queue() << server->Log();
  // Read only after the cutter is released, so the count no longer changes and marks where the
  // next job begins.
  const size_t stoppedAt = cutter.Bytes().size();
  EXPECT_LT(stoppedAt, longJob.size()) << "the transfer stopped";
  EXPECT_EQ(cutter.InFlight(), 0);

  cutter.SetLatency(0ms);
  Print(WriteJob(next, "next.plt"));
  ASSERT_TRUE(WaitUntil([&] { return cutter.Bytes().size() >= stoppedAt + Padded(next).size() && QueueEmpty(); }, 60s))
      << server->Log();
  const Bytes all = cutter.Bytes();
  // The cancelled part must match the start of the long job without padding. Everything from
  // stoppedAt on must be the next job alone, 1000 bytes padded to 1024.
  EXPECT_TRUE(std::equal(all.begin(), all.begin() + long(stoppedAt), longJob.begin())) << "a prefix of the job";
  EXPECT_TRUE(Bytes(all.begin() + long(stoppedAt), all.end()) == Padded(next));
  const std::string state = PrinterState();
  EXPECT_NE(state.find("enabled"), std::string::npos) << "the queue was not stopped: " << state;
}

// A PDF sent to the queue by mistake: cancelled before its first byte (not
// sent again, whatever the queue's error policy), the queue left going, the
// next job arrives whole.
TEST_F(CupsBackend, APdfIsCancelledBeforeItsFirstByteAndTheNextJobArrivesWhole) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  StartWithQueue("plotfeed:/usb/0b75:0302/port/1-1");

  const std::string pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  const std::string id = Print(WriteJob(Bytes(pdf.begin(), pdf.end()), "design.pdf"));
  const auto ended = [&] { return server->Client({"lpstat", "-W", "completed", "-o", "cutter"}).out; };
  ASSERT_TRUE(WaitUntil([&] { return QueueEmpty() && ended().find(id) != std::string::npos; }, 60s))
      << Queue() << server->Log();
  EXPECT_TRUE(cutter.Transfers().empty()) << "nothing of the PDF went";
  // The reason stays as the queue's message.
  EXPECT_NE(PrinterState().find("is a PDF document, not a cutter job."), std::string::npos) << PrinterState();

  const Bytes next = Pattern(1000, 5);
  Print(WriteJob(next, "next.plt"));
  ASSERT_TRUE(WaitUntil([&] { return cutter.Bytes().size() >= Padded(next).size() && QueueEmpty(); }, 60s))
      << server->Log();
  EXPECT_TRUE(cutter.Bytes() == Padded(next));
  EXPECT_NE(PrinterState().find("enabled"), std::string::npos) << PrinterState();
}

// The server runs the backend in the job's language (LANG from the job's
// attributes-natural-language, which lp takes from its own locale): a PDF
// sent from a German session is refused in German.
TEST_F(CupsBackend, AJobFromAGermanSessionIsToldInGerman) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  StartWithQueue("plotfeed:/usb/0b75:0302/port/1-1");

  setenv("LANG", "de_DE.UTF-8", 1);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
  const std::string pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  const std::string id = Print(WriteJob(Bytes(pdf.begin(), pdf.end()), "entwurf.pdf"));
  const auto ended = [&] { return server->Client({"lpstat", "-W", "completed", "-o", "cutter"}).out; };
  ASSERT_TRUE(WaitUntil([&] { return QueueEmpty() && ended().find(id) != std::string::npos; }, 60s))
      << Queue() << server->Log();
  EXPECT_TRUE(cutter.Transfers().empty()) << "nothing of the PDF went";
  EXPECT_NE(PrinterState().find("Der Auftrag ist ein PDF-Dokument, kein Schneideauftrag."), std::string::npos)
      << PrinterState() << server->Log();
}

TEST_F(CupsBackend, ABusyCutterKeepsTheJobQueuedSaysWhyAndGetsItWhenFree) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.RefuseClaimsAsBusy(true);
  StartWithQueue("plotfeed:/usb/0b75:0302/port/1-1");

  const Bytes job = Pattern(3000, 5);
  const std::string id = Print(WriteJob(job, "job.plt"));
  ASSERT_TRUE(WaitUntil([&] { return PrinterState().find("Waiting for the cutter") != std::string::npos; }, 60s))
      << PrinterState() << server->Log();
  // The open tries a busy cutter five times, a second apart: the reason is
  // on show before those attempts are over.
  EXPECT_LT(cutter.ClaimAttempts(), 5) << "the reason came only when the open gave up";
  EXPECT_NE(PrinterState().find("USB cutter Roland-Test Cutter is in use by another program"), std::string::npos)
      << PrinterState();
  EXPECT_NE(Queue().find(id), std::string::npos) << "the job stays queued";
  EXPECT_TRUE(cutter.Bytes().empty());

  cutter.RefuseClaimsAsBusy(false);
  ASSERT_TRUE(WaitUntil([&] { return cutter.Bytes().size() >= Padded(job).size() && QueueEmpty(); }, 60s))
      << PrinterState() << server->Log();
  EXPECT_TRUE(cutter.Bytes() == Padded(job)) << "sent once, whole";
}

struct MidJobCase {
  const char* name;
  support::UsbFault fault;
  // What the user does with the broken job once the cutter is clear, before
  // enabling the queue again ("cancel", "hold"); null: the cutter is gone.
  const char* thenJob;
};

class CupsMidJobFailure : public CupsBackend, public testing::WithParamInterface<MidJobCase> {};

TEST_P(CupsMidJobFailure, StopsTheQueueAndNothingOfTheJobIsSentAgain) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "RX-200";
  support::EmulatedCutter& cutter = usb.Add(model);
  cutter.SetLatency(5ms);
  StartWithQueue("plotfeed:/usb/0b75:0302/serial/RX-200");

  const Bytes job = Pattern(32 * 1024, 6), next = Pattern(900, 7);
  const std::string id = Print(WriteJob(job, "job.plt"));
  const std::string nextId = Print(WriteJob(next, "next.plt"));
  ASSERT_TRUE(WaitUntil([&] { return cutter.Transfers().size() >= 8; }, 60s)) << server->Log();
  cutter.ArmFault(GetParam().fault);
  ASSERT_TRUE(WaitUntil([&] { return QueueStopped(); }, 30s)) << PrinterState() << Queue() << server->Log();
  const size_t sentOnce = cutter.Bytes().size();
  // A second is the queue's retry interval: a job it sent again would have
  // started by now.
  std::this_thread::sleep_for(3s);
  const std::string state = PrinterState();
  EXPECT_NE(state.find("The job failed after "), std::string::npos) << state;
  EXPECT_NE(state.find("the queue is stopped"), std::string::npos) << state;
  const Bytes received = cutter.Bytes();
  ASSERT_EQ(received.size(), sentOnce) << "nothing more was sent";
  EXPECT_GT(sentOnce, 0u);
  EXPECT_LT(sentOnce, job.size());
  EXPECT_TRUE(std::equal(received.begin(), received.end(), job.begin())) << "the job's first part, once";
  EXPECT_NE(Queue().find(id), std::string::npos) << "the job waits for the user: " << Queue();
  EXPECT_NE(Queue().find(nextId), std::string::npos) << "the next job waits too: " << Queue();
  if (!GetParam().thenJob) return;

  // Once the cutter is clear: cancel or hold the part-sent job and enable
  // the queue; the next job goes, whole, and nothing of the broken one.
  const std::string thenJob = GetParam().thenJob;
  const support::ChildRun dealt =
      thenJob == "cancel" ? server->Client({"cancel", id}) : server->Client({"lp", "-i", id, "-H", "hold"});
  EXPECT_EQ(dealt.status, 0) << dealt.err;
  const support::ChildRun enabled = server->Client({"cupsenable", "cutter"});
  EXPECT_EQ(enabled.status, 0) << enabled.err;
  ASSERT_TRUE(WaitUntil([&] { return cutter.Bytes().size() >= sentOnce + Padded(next).size(); }, 60s))
      << PrinterState() << Queue() << server->Log();
  ASSERT_TRUE(WaitUntil([&] { return Queue().find(nextId) == std::string::npos; }, 30s)) << Queue();
  const Bytes all = cutter.Bytes();
  EXPECT_TRUE(Bytes(all.begin() + long(sentOnce), all.end()) == Padded(next));
  EXPECT_EQ(Queue().find(id) != std::string::npos, thenJob == "hold") << Queue();
}

INSTANTIATE_TEST_SUITE_P(Cases, CupsMidJobFailure,
                         testing::Values(MidJobCase{"StallThenCancel", support::UsbFault::kStall, "cancel"},
                                         MidJobCase{"ProtocolErrorThenHold", support::UsbFault::kFail, "hold"},
                                         MidJobCase{"Unplugged", support::UsbFault::kUnplug, nullptr}),
                         [](const testing::TestParamInfo<MidJobCase>& info) { return std::string(info.param.name); });

class CupsBadUri : public CupsBackend, public testing::WithParamInterface<const char*> {};

TEST_P(CupsBadUri, StopsTheQueueAtOnceWithTheReasonAndKeepsTheJob) {
  StartWithQueue(GetParam());
  const std::string id = Print(WriteJob(Pattern(100, 8), "job.plt"));
  ASSERT_TRUE(WaitUntil([&] { return QueueStopped(); }, 30s)) << PrinterState() << Queue() << server->Log();
  EXPECT_NE(PrinterState().find("Bad device URI: "), std::string::npos) << PrinterState();
  EXPECT_NE(Queue().find(id), std::string::npos) << "the job is kept for a mended queue: " << Queue();
}

INSTANTIATE_TEST_SUITE_P(Cases, CupsBadUri,
                         testing::Values("plotfeed:/serial/ttyUSB0?baud=12345", "plotfeed:/usb/0b75:0302/nowhere"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "UnknownBaudRate" : "BadSyntax");
                         });

TEST_F(CupsBackend, TheProgressFollowsWhatTheCutterTookWhileAWriteIsHeld) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.HoldEveryWrite(true);
  StartWithQueue("plotfeed:/usb/0b75:0302/port/1-1");

  const std::string id = Print(WriteJob(Pattern(100000, 9), "job.plt"));
  const auto shows = [&](const std::string& text) { return PrinterState().find(text) != std::string::npos; };
  ASSERT_TRUE(WaitUntil([&] { return cutter.SubmittedWrites() >= 1; }, 60s)) << server->Log();
  cutter.CompleteHeldWrites();
  ASSERT_TRUE(WaitUntil([&] { return shows("Sent 256 bytes of 97.7 KiB"); }, 30s)) << PrinterState();
  // The next write completes at once, and the one after it is held: the
  // queue comes to show what the cutter took, though it takes nothing more.
  ASSERT_TRUE(WaitUntil([&] { return cutter.SubmittedWrites() >= 2; }, 30s));
  cutter.CompleteHeldWrites();
  ASSERT_TRUE(WaitUntil([&] { return cutter.SubmittedWrites() >= 3; }, 30s));
  EXPECT_EQ(cutter.Bytes().size(), 512u);
  EXPECT_TRUE(WaitUntil([&] { return shows("Sent 512 bytes of 97.7 KiB"); }, 30s)) << PrinterState();
  server->Client({"cancel", id});
  EXPECT_TRUE(WaitUntil([&] { return !cutter.Claimed() && QueueEmpty(); }, 30s)) << Queue() << server->Log();
}

TEST(CupsDiscovery, TheBackendWithoutArgumentsListsTheEmulatedDevices) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  support::EmulatedUsb usb;
  support::UsbDeviceModel roland = support::RolandCutter();
  roland.serialNumber = "RX \"7\"";
  usb.Add(roland);
  usb.Add(support::SummaCutter());
  const support::ChildRun run = support::RunChild({PLOTFEED_BACKEND});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "serial plotfeed:/serial/ttyUSB0?baud=9600&parity=none&data-bits=8&stop-bits=1&handshake=rtscts "
            "\"Unknown\" \"Serial port ttyUSB0 (9600 baud, 8 data bits, no parity, 1 stop bit, RTS/CTS)\" \"\" "
            "\"\"\n"
            "direct plotfeed:/usb/0b75:0302/serial/RX%20%227%22 \"Roland Test Cutter\" \"Roland-Test Cutter (USB "
            "1-1)\" \"MFG:Roland;MDL:Test Cutter;SN:RX \\\"7\\\";\" \"\"\n"
            "direct plotfeed:/usb/099f:0100/port/1-2 \"Summa Test Cutter\" \"Summa Cut-Test Cutter (USB 1-2)\" "
            "\"MFG:Summa;MDL:Test Cutter;\" \"\"\n");
}

}  // namespace
