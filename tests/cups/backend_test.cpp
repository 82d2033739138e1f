// SPDX-License-Identifier: GPL-3.0-or-later
// The backend run the way the print server runs it, without the server:
// job-id user title copies options [file], DEVICE_URI in the environment,
// status lines on standard error and an exit status the server acts on.
#include "BackendJob.h"
#include "CUSBMacOSX.h"
#include "CancelSignals.h"
#include "child_run.h"
#include "emulated_serial.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Runs the backend as a child process against an emulated cutter or serial port and checks the
// bytes that arrive, the exit status and the lines on standard error. RunBackend is the common way
// in: it builds the arguments and environment and returns once the child run is over. Tests that
// must act while the child is running, to drain a port, arm a fault or send a signal, do so in the
// onTurn hook. Job bytes follow a sequence that repeats only after 256 bytes, so lost or swapped
// data shows up in the comparison.
Bytes Pattern(size_t size) {
  Bytes job(size);
  for (size_t i = 0; i < size; ++i) job[i] = std::uint8_t(i * 29 + 5);
  return job;
}

// Rounds the size up to a multiple of 32 and fills with zeros, which is what the USB cutter is
// expected to receive. 1000 bytes give (1000 + 31) / 32 = 32 blocks, so 1024; a size that is
// already a multiple stays as it is.
Bytes Padded(Bytes job) {
  job.resize((job.size() + 31) / 32 * 32, 0);
  return job;
}

// TMPDIR must be set, as there is no fallback. The file name is fixed, so a second call in the
// same folder replaces the first job.
std::string WriteJob(const Bytes& job) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/job-file";
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // child finds the file complete.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(job.data()), std::streamsize(job.size()));
  return path;
}

support::ChildRun RunBackend(const std::string& uri, std::vector<std::string> args,
                             support::ChildOptions options = {}) {
  std::vector<std::string> argv = {PLOTFEED_BACKEND};
  argv.insert(argv.end(), args.begin(), args.end());
  // An empty URI adds no DEVICE_URI at all, which is how the NoDeviceUri case reaches its error.
  if (!uri.empty()) options.environment.push_back({"DEVICE_URI", uri});
  return support::RunChild(argv, options);
}

const char kCutterUri[] = "plotfeed:/usb/0b75:0302/port/1-1";

// A row gives the copies argument, the way the job is handed over, and the expected number of
// sends. The argument counts only for a file: the standard input row asks for 2 and expects 1.
struct CopiesCase {
  const char* name;
  std::string copies;
  bool asFile;
  int times;  // how often the job reaches the cutter
};

class BackendCopies : public testing::TestWithParam<CopiesCase> {};

TEST_P(BackendCopies, TheJobGoesAsOftenAsAskedWhenItIsAFile) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const Bytes job = Pattern(1000);
  // The fixed arguments are job ID, user, title, copies and empty options. A sixth, the file, is
  // added only when the job is not on standard input.
  std::vector<std::string> args = {"7", "alice", "sign", GetParam().copies, ""};
  support::ChildOptions options;
  if (GetParam().asFile)
    args.push_back(WriteJob(job));
  else
    options.input = std::string(job.begin(), job.end());
  const support::ChildRun run = RunBackend(kCutterUri, args, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  Bytes expected;
  for (int i = 0; i < GetParam().times; ++i) {
    // Each copy is padded by itself, so three copies of 1000 bytes arrive as 3 * 1024 = 3072 bytes
    // with zeros between them, not as 3000 bytes padded once.
    const Bytes copy = Padded(job);
    expected.insert(expected.end(), copy.begin(), copy.end());
  }
  EXPECT_TRUE(cutter.Bytes() == expected) << cutter.Bytes().size() << " bytes";
  EXPECT_NE(run.err.find("INFO: Sending the job to Roland-Test Cutter\n"), std::string::npos) << run.err;
  if (GetParam().asFile) {  // only a file's size is known beforehand
    EXPECT_NE(run.err.find("ATTR: job-media-progress=100\n"), std::string::npos) << run.err;
  }
  EXPECT_NE(run.err.find("INFO: Job sent"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, BackendCopies,
                         testing::Values(CopiesCase{"OneCopy", "1", true, 1}, CopiesCase{"ThreeCopies", "3", true, 3},
                                         CopiesCase{"StandardInputOnce", "2", false, 1}),
                         [](const testing::TestParamInfo<CopiesCase>& info) { return std::string(info.param.name); });

TEST(Backend, ASerialJobGoesWithTheUrisLineSettings) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  const Bytes job = Pattern(5000);
  Bytes received;
  support::ChildOptions options;
  // Empties the port while the child is still writing, so the job need not fit in the port's
  // buffer.
  options.onTurn = [&](pid_t) {
    for (unsigned char byte : port.ReceiveAvailable()) received.push_back(byte);
  };
  const support::ChildRun run =
      RunBackend("plotfeed:/serial/ttyUSB0?baud=115200&parity=none&data-bits=8&stop-bits=1&handshake=none",
                 {"8", "bob", "t", "1", "", WriteJob(job)}, options);
  // Picks up what arrived after the last turn of the hook.
  for (unsigned char byte : port.ReceiveAvailable()) received.push_back(byte);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  // Compared with the job itself: the serial path adds no padding, so exactly 5000 bytes are
  // expected.
  EXPECT_TRUE(received == job) << received.size() << " bytes";
}

// What the print server shows and logs of a cutter comes from the cutter:
// its controls are written out in the discovery line and the status lines,
// and the URI that discovery prints for it is taken back and finds it.
TEST(Backend, DiscoveryWritesOutTheCuttersStringsAndTakesItsUriBack) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.productName = "GS\x1B]0;owned\x07";
  model.serialNumber = "R-\xC3\xB6\xC2\x9B-1";
  support::EmulatedCutter& cutter = usb.Add(model);

  const support::ChildRun discovery = support::RunChild({PLOTFEED_BACKEND});
  ASSERT_TRUE(discovery.finished);
  EXPECT_EQ(discovery.status, 0) << discovery.err;
  EXPECT_EQ(discovery.out,
            "direct plotfeed:/usb/0b75:0302/serial/R-%C3%B6%C2%9B-1 \"Roland GS\\\\x1B]0;owned\\\\x07\" "
            "\"Roland-GS\\\\x1B]0;owned\\\\x07 (USB 1-1)\" \"MFG:Roland;MDL:GS\\\\x1B]0owned\\\\x07;"
            "SN:R-\xC3\xB6\\\\u009B-1;\" \"\"\n");
  const std::string uri = "plotfeed:/usb/0b75:0302/serial/R-%C3%B6%C2%9B-1";

  const Bytes job = Pattern(512);
  const support::ChildRun run = RunBackend(uri, {"9", "carol", "sign", "1", "", WriteJob(job)});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == job) << cutter.Bytes().size() << " bytes";
  EXPECT_NE(run.err.find("INFO: Sending the job to Roland-GS\\x1B]0;owned\\x07\n"), std::string::npos) << run.err;

  // A cutter that is not there is named by the URI's serial number, written
  // out too.
  const auto start = std::chrono::steady_clock::now();
  bool signalled = false;
  support::ChildOptions options;
  options.onTurn = [&](pid_t pid) {
    if (!signalled && std::chrono::steady_clock::now() - start > 1000ms) {
      kill(pid, SIGTERM);
      signalled = true;
    }
  };
  const support::ChildRun waiting = RunBackend("plotfeed:/usb/0b75:0302/serial/%1B%5B2J%E2%80%AE",
                                               {"10", "carol", "sign", "1", "", WriteJob(job)}, options);
  ASSERT_TRUE(waiting.finished);
  EXPECT_NE(waiting.err.find("INFO: Waiting for the cutter: USB cutter 0b75:0302 with serial number \\x1B[2J\\u202E "
                             "is not attached.\n"),
            std::string::npos)
      << waiting.err;
  for (const std::string& text : {discovery.out, run.err, waiting.err})
    for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

// udev keeps an adapter's letters beyond ASCII in the port's by-id name:
// discovery names the port by it, escaped, and that URI is taken back and
// reaches the port.
TEST(Backend, DiscoveryNamesAPortByItsByIdNameBeyondAsciiAndTakesItsUriBack) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  ASSERT_TRUE(support::LinkSerialById("usb-M\xC3\xBCller_\xC3\x84tzer_\xE5\x88\x87-if00-port0", "ttyUSB0"));

  const support::ChildRun discovery = support::RunChild({PLOTFEED_BACKEND});
  ASSERT_TRUE(discovery.finished);
  EXPECT_EQ(discovery.status, 0) << discovery.err;
  const std::string uri =
      "plotfeed:/serial/usb-M%C3%BCller_%C3%84tzer_%E5%88%87-if00-port0?baud=9600&parity=none&data-bits=8&stop-bits=1&"
      "handshake=rtscts";
  ASSERT_EQ(discovery.out.rfind("serial " + uri + " ", 0), 0u) << discovery.out;

  const Bytes job = Pattern(3000);
  Bytes received;
  support::ChildOptions options;
  options.onTurn = [&](pid_t) {
    for (unsigned char byte : port.ReceiveAvailable()) received.push_back(byte);
  };
  const support::ChildRun run = RunBackend(uri, {"11", "dora", "sign", "1", "", WriteJob(job)}, options);
  for (unsigned char byte : port.ReceiveAvailable()) received.push_back(byte);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(received == job) << received.size() << " bytes";
}

// One way to fail: the URI and arguments to run with, the exit status, and a piece of text that
// standard error must contain. `says` need not be a whole line; the stall row stops before the
// part that follows "after".
struct FailureCase {
  const char* name;
  std::string uri;
  std::vector<std::string> args;  // JOB: the job's file
  int status;
  const char* says;
};

class BackendFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(BackendFailure, TellsTheServerWhy) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string name = GetParam().name;
  const bool midWay = name == "StallMidWay" || name == "UnpluggedMidWay";
  if (midWay) cutter.SetLatency(5ms);
  const std::string path = WriteJob(Pattern(4000));
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(arg == "JOB" ? path : arg);
  support::ChildOptions options;
  bool armed = false;
  if (midWay)
    options.onTurn = [&](pid_t) {
      if (!armed && cutter.Transfers().size() >= 3) {
        cutter.ArmFault(name == "StallMidWay" ? support::UsbFault::kStall : support::UsbFault::kUnplug);
        armed = true;
      }
    };
  const support::ChildRun run = RunBackend(GetParam().uri, args, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendFailure,
    testing::Values(
        // A URI that can never work stops the queue (4).
        FailureCase{"NoDeviceUri", "", {"1", "u", "t", "1", "", "JOB"}, 4, "ERROR: No device URI"},
        FailureCase{"BadUri",
                    "plotfeed:/serial/../../dev/sda",
                    {"1", "u", "t", "1", "", "JOB"},
                    4,
                    "ERROR: Bad device URI: a serial URI names one port"},
        FailureCase{"BadBaudRate",
                    "plotfeed:/serial/ttyUSB0?baud=12345",
                    {"1", "u", "t", "1", "", "JOB"},
                    4,
                    "ERROR: Bad device URI: "},
        FailureCase{"BadCopies", kCutterUri, {"1", "u", "t", "many", "", "JOB"}, 1, "ERROR: Bad number of copies"},
        FailureCase{"WrongArguments", kCutterUri, {"1", "u", "t"}, 1, "Usage: plotfeed job-id user title copies"},
        FailureCase{"MissingFile",
                    kCutterUri,
                    {"1", "u", "t", "1", "", "/nonexistent"},
                    1,
                    "ERROR: Cannot open the job's file: No such file or directory"},
        // Nothing of the job went yet: the queue's error policy decides.
        FailureCase{"UnreadableBeforeTheFirstByte",
                    kCutterUri,
                    {"1", "u", "t", "1", "", "/"},
                    1,
                    "ERROR: The job failed before any of it was sent: "},
        // Some of it may be in the cutter: the queue stops (4).
        FailureCase{"StallMidWay",
                    kCutterUri,
                    {"1", "u", "t", "1", "", "JOB"},
                    4,
                    "the queue is stopped until the cutter is cleared"},
        FailureCase{"UnpluggedMidWay",
                    kCutterUri,
                    {"1", "u", "t", "1", "", "JOB"},
                    4,
                    "the queue is stopped until the cutter is cleared"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(Backend, SigtermStopsTheJobAndLeavesTheQueueGoing) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  // At 20 ms of latency a 64 KiB job lasts long enough for the signal to land in the middle of it.
  cutter.SetLatency(20ms);
  const std::string path = WriteJob(Pattern(64 * 1024));
  bool signalled = false;
  support::ChildOptions options;
  options.onTurn = [&](pid_t pid) {
    // Signals once, and only after three transfers, so the backend is known to be sending by then.
    if (!signalled && cutter.Transfers().size() >= 3) {
      kill(pid, SIGTERM);
      signalled = true;
    }
  };
  const support::ChildRun run = RunBackend(kCutterUri, {"9", "u", "t", "1", "", path}, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << "a cancelled job stops nothing: " << run.err;
  EXPECT_NE(run.err.find("INFO: Job cancelled"), std::string::npos) << run.err;
  EXPECT_LT(cutter.Bytes().size(), 64u * 1024);
  // A clean stop leaves no transfer pending and gives the interface back, so another job can claim
  // the cutter.
  EXPECT_EQ(cutter.InFlight(), 0);
  EXPECT_FALSE(cutter.Claimed());
}

TEST(Backend, AnAbsentCutterIsWaitedForWithTheReason) {
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());
  // The URI names a cutter of another serial number: the backend waits for
  // it and says why, until it is stopped.
  const auto start = std::chrono::steady_clock::now();
  bool signalled = false;
  support::ChildOptions options;
  options.onTurn = [&](pid_t pid) {
    if (!signalled && std::chrono::steady_clock::now() - start > 1500ms) {
      kill(pid, SIGTERM);
      signalled = true;
    }
  };
  const support::ChildRun run =
      RunBackend("plotfeed:/usb/0b75:0302/serial/ELSEWHERE", {"1", "u", "t", "1", "", WriteJob(Pattern(100))}, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("STATE: +connecting-to-device\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("INFO: Waiting for the cutter: USB cutter 0b75:0302 with serial number ELSEWHERE is not "
                         "attached.\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("STATE: -connecting-to-device\n"), std::string::npos) << run.err;
}

// Two cutters of one model that give one serial number: the device list
// names each by its port, and a queue whose URI names the number alone
// stops with the URIs to use rather than send to whichever is found first.
TEST(BackendSharedSerialNumber, TheListNamesEachByItsPort) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "R-7";
  usb.Add(model);
  usb.Add(model);
  model.serialNumber = "R-8";
  usb.Add(model);
  const support::ChildRun run = support::RunChild({PLOTFEED_BACKEND});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("direct plotfeed:/usb/0b75:0302/port/1-1 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("direct plotfeed:/usb/0b75:0302/port/1-2 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("direct plotfeed:/usb/0b75:0302/serial/R-8 "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("/serial/R-7"), std::string::npos) << run.out;
}

TEST(BackendSharedSerialNumber, AUriWithTheNumberAloneStopsTheQueueWithThePortUris) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "R-7";
  support::EmulatedCutter* cutters[] = {&usb.Add(model), &usb.Add(model)};
  const support::ChildRun run =
      RunBackend("plotfeed:/usb/0b75:0302/serial/R-7", {"1", "u", "t", "1", "", WriteJob(Pattern(100))});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.err.find("ERROR: The device URI names no single cutter: the serial number \xE2\x80\x9CR-7\xE2\x80"
                         "\x9D is given by 2 attached cutters of model 0b75:0302, so it names none of them; name one "
                         "by its USB port: plotfeed:/usb/0b75:0302/port/1-1 or plotfeed:/usb/0b75:0302/port/1-2\n"),
            std::string::npos)
      << run.err;
  for (const support::EmulatedCutter* cutter : cutters) EXPECT_TRUE(cutter->Bytes().empty());
}

// The stages after the open, by whether some of the job may be in the
// device: a stopped queue for those, the error policy for the others.
struct EndingCase {
  const char* name;
  send::SendOutcome::Stage stage;
  std::uint64_t sent;
  int status;
};

class BackendEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(BackendEnding, StopsTheQueueOnceAnyOfTheJobMayHaveGone) {
  send::SendOutcome outcome;
  outcome.stage = GetParam().stage;
  outcome.sent = GetParam().sent;
  EXPECT_EQ(backend::ExitStatusAfter(outcome), GetParam().status);
}

using Stage = send::SendOutcome::Stage;
INSTANTIATE_TEST_SUITE_P(Cases, BackendEnding,
                         testing::Values(EndingCase{"Done", Stage::kDone, 5000, 0},
                                         EndingCase{"Cancelled", Stage::kCancelled, 256, 0},
                                         EndingCase{"OpenFailed", Stage::kOpen, 0, 1},
                                         EndingCase{"UnreadableAtOnce", Stage::kRead, 0, 1},
                                         EndingCase{"UnreadableLater", Stage::kRead, 4096, 4},
                                         // The first write may have reached the device in part.
                                         EndingCase{"FirstWriteFailed", Stage::kWrite, 0, 4},
                                         EndingCase{"WriteFailed", Stage::kWrite, 9984, 4},
                                         EndingCase{"DrainFailed", Stage::kClose, 5000, 4}),
                         [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// The lines the job gave, run in this process with short waits.
std::string RunHere(const std::string& uri, const std::vector<std::string>& args, backend::JobTimings timings) {
  char* text = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  backend::StatusLines status(out);
  const int exitStatus = backend::RunJob(args, uri.c_str(), status, timings);
  std::fclose(out);
  std::string lines(text, length);
  std::free(text);
  return "exit " + std::to_string(exitStatus) + "\n" + lines;
}

TEST(Backend, TheReasonStaysWhenTheJobGoesBackToWait) {
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());
  const std::string lines = RunHere("plotfeed:/usb/0b75:0302/serial/ELSEWHERE",
                                    {"1", "u", "t", "1", "", WriteJob(Pattern(100))}, {10ms, 0ms});
  EXPECT_EQ(lines.rfind("exit 6\n", 0), 0u) << lines;
  // The server keeps an error line as the queue's message once the backend
  // has ended; an information line it clears.
  const std::string last = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
  EXPECT_EQ(last,
            "ERROR: Still waiting for the cutter: USB cutter 0b75:0302 with serial number ELSEWHERE is not attached. "
            "The job stays queued and is tried again later.\n");
}

// The busy cutter's wait, as the open calls it after each busy answer: the
// reason is out before the second attempt.
std::FILE* sStatusSeen = nullptr;
std::vector<long> sStatusLengthAtWait;

void RecordingWait(UInt32, UInt32* finalTicks) {
  std::fflush(sStatusSeen);
  sStatusLengthAtWait.push_back(std::ftell(sStatusSeen));
  send::WaitForBusyCutter(0, finalTicks);
}

TEST(Backend, ABusyCutterIsNamedFromItsFirstBusyAnswer) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.RefuseClaimsAsBusy(true);
  sStatusSeen = std::tmpfile();
  ASSERT_NE(sStatusSeen, nullptr);
  backend::StatusLines status(sStatusSeen);
  const int exitStatus = backend::RunJob({"1", "u", "t", "1", "", WriteJob(Pattern(100))}, kCutterUri, status,
                                         {10ms, 0ms, &RecordingWait});
  EXPECT_EQ(exitStatus, backend::kBackendRetry);
  ASSERT_GE(sStatusLengthAtWait.size(), 2u);
  std::rewind(sStatusSeen);
  std::string lines(size_t(sStatusLengthAtWait[1]), '\0');
  ASSERT_EQ(std::fread(lines.data(), 1, lines.size(), sStatusSeen), lines.size());
  std::fclose(sStatusSeen);
  EXPECT_EQ(lines,
            "STATE: +connecting-to-device\n"
            "INFO: Waiting for the cutter: USB cutter Roland-Test Cutter is in use by another program.\n")
      << "after the first busy answer";
  EXPECT_TRUE(cutter.Bytes().empty());
}

// A file that is plainly no cutter job: the job is cancelled before its
// first byte (5: the queue goes on with the next job), with the reason.
class BackendNoCutterJob : public testing::TestWithParam<bool> {};

TEST_P(BackendNoCutterJob, IsCancelledBeforeItsFirstByte) {
  const std::string pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  const bool asFile = GetParam();
  {
    support::EmulatedUsb usb;
    support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
    support::ChildOptions options;
    std::vector<std::string> args = {"3", "u", "design.pdf", "1", ""};
    if (asFile)
      args.push_back(WriteJob(Bytes(pdf.begin(), pdf.end())));
    else
      options.input = pdf;
    const support::ChildRun run = RunBackend(kCutterUri, args, options);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, backend::kBackendCancel) << run.err;
    EXPECT_NE(run.err.find("ERROR: The job is a PDF document, not a cutter job. "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" Nothing was sent.\n"), std::string::npos) << run.err;
    EXPECT_TRUE(cutter.Transfers().empty()) << (asFile ? "file" : "standard input");
    EXPECT_FALSE(cutter.Claimed());
  }
}

INSTANTIATE_TEST_SUITE_P(Job, BackendNoCutterJob, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "AsFile" : "OnStandardInput");
});

}  // namespace
