// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send against emulated devices, run as a child process the way a
// shell runs it: what reaches the device, the exit status and what it says.
#include "child_run.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "job_file.h"
#include "line_rate.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Every byte value, in a varied order, `rounds` times over.
Bytes EveryByteValue(size_t rounds) {
  Bytes job;
  // 167 is odd, so value * 167 modulo 256 takes each byte value once per round; round * 31 shifts
  // the sequence so that consecutive rounds differ.
  for (size_t round = 0; round < rounds; ++round)
    for (unsigned value = 0; value < 256; ++value) job.push_back(std::uint8_t((value * 167 + round * 31) & 0xFF));
  return job;
}

// Fixed, repeatable bytes: element 0 is 3, element 1 is 10, and the sequence wraps modulo 256, so
// element 36 is 255 and element 37 is 6.
Bytes Pattern(size_t size) {
  Bytes job(size);
  for (size_t i = 0; i < size; ++i) job[i] = std::uint8_t(i * 7 + 3);
  return job;
}

using support::WriteJob;

// An empty part and the whole job both count as prefixes, so callers also compare sizes to show
// that the job was cut short. The size check comes first because std::equal would otherwise read
// past the end of whole.
bool IsPrefix(const Bytes& part, const Bytes& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Puts the program path PLOTFEED_SEND in front of args and waits for the child to end. The result
// carries its exit status and what it wrote; the per-turn hook, standard input and the terminal
// choice travel in options.
support::ChildRun Send(const std::vector<std::string>& args, support::ChildOptions options = {}) {
  std::vector<std::string> argv = {PLOTFEED_SEND};
  argv.insert(argv.end(), args.begin(), args.end());
  return support::RunChild(argv, options);
}

// Drains the far end of an emulated port while the sender runs.
struct PortReader {
  support::EmulatedSerialPort& port;
  Bytes received;
  void Take() {
    for (unsigned char byte : port.ReceiveAvailable()) received.push_back(byte);
  }
};

// --- Serial ---------------------------------------------------------------

struct SerialCase {
  const char* name;
  std::vector<std::string> args;  // JOB stands for the job file's path
  bool viaStandardInput;
};

class SenderSerial : public testing::TestWithParam<SerialCase> {};

TEST_P(SenderSerial, EveryByteValueArrivesUnchanged) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  // 48 rounds of 256 values make 12,288 bytes, control characters included, so a port left
  // translating line ends or acting on control bytes would change or lose some.
  const Bytes job = EveryByteValue(48);
  const std::string path = WriteJob(job);
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(arg == "JOB" ? path : arg);
  PortReader reader{port, {}};
  support::ChildOptions options;
  // The far end is read while the child runs; a job larger than the port can hold would otherwise
  // leave the sender waiting for room.
  options.onTurn = [&](pid_t) { reader.Take(); };
  if (GetParam().viaStandardInput) options.input = std::string(job.begin(), job.end());
  const support::ChildRun run = Send(args, options);
  // Picks up bytes that arrived between the last turn and the child's exit.
  reader.Take();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no progress bar when stderr is not a terminal";
  EXPECT_EQ(reader.received.size(), job.size());
  // Compared as one bool, so a mismatch does not print thousands of bytes; the size check above
  // gives the useful number.
  EXPECT_TRUE(reader.received == job);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SenderSerial,
    testing::Values(SerialCase{"KernelName", {"ttyUSB0", "JOB"}, false},
                    SerialCase{"DeviceNode", {"/dev/ttyUSB0", "JOB"}, false},
                    SerialCase{"Uri", {"plotfeed:/serial/ttyUSB0?baud=115200&handshake=none", "JOB"}, false},
                    SerialCase{"LineOptions",
                               {"--baud", "230400", "--parity=even", "--handshake", "xonxoff", "ttyUSB0", "JOB"},
                               false},
                    SerialCase{"StandardInput", {"ttyUSB0", "-"}, true}),
    [](const testing::TestParamInfo<SerialCase>& info) { return std::string(info.param.name); });

TEST(SenderSerialCancel, SigintWhileThePortIsFullLeavesAPrefixAndExits130) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  const Bytes job = Pattern(256 * 1024);  // far more than a pty holds
  const std::string path = WriteJob(job);
  // Nobody reads the line at first: the port fills and the sender waits for
  // room, which is where it is stopped.
  std::optional<std::chrono::steady_clock::time_point> openedAt;
  bool signalled = false;
  support::ChildOptions options;
  options.onTurn = [&](pid_t pid) {
    // The clock starts when the sender is first seen to have opened the port, not when the child
    // starts, so a slow start-up does not eat into the 500 ms given for filling the port.
    if (!openedAt && port.OpenCount() > 0) openedAt = std::chrono::steady_clock::now();
    if (openedAt && !signalled && std::chrono::steady_clock::now() - *openedAt > 500ms) {
      kill(pid, SIGINT);
      signalled = true;
    }
  };
  const support::ChildRun run = Send({"ttyUSB0", path}, options);
  PortReader reader{port, {}};
  // Read only after the child has ended, so this is what the port still held when the sender was
  // stopped.
  reader.Take();
  ASSERT_TRUE(run.finished);
  // 128 plus SIGINT's number, 2, as a shell reports it.
  EXPECT_EQ(run.status, 130);
  EXPECT_NE(run.err.find("stopped by SIGINT"), std::string::npos) << run.err;
  EXPECT_LT(reader.received.size(), job.size());
  EXPECT_TRUE(IsPrefix(reader.received, job));
}

TEST(SenderSerialInUse, ASecondSenderOnTheSamePortExitsOneWithTheReason) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  const std::string path = WriteJob(Pattern(256 * 1024));
  // The first sender fills the port and waits for room, holding it.
  std::atomic<pid_t> firstPid{0};
  std::atomic<bool> release{false};
  support::ChildRun first;
  // Send returns only when its child ends, so the first sender needs a thread of its own while the
  // second runs here. That thread writes first, which must not be read before the join.
  std::thread firstThread([&] {
    support::ChildOptions options;
    options.onTurn = [&](pid_t pid) {
      firstPid = pid;
      // exchange takes the request and clears it in one step, so one release sends one SIGINT.
      if (release.exchange(false)) kill(pid, SIGINT);
    };
    first = Send({"ttyUSB0", path}, options);
  });
  ASSERT_TRUE(port.WaitForOpenCount(1, 10s));
  std::this_thread::sleep_for(300ms);  // past its lock, into the job
  const support::ChildRun second = Send({"ttyUSB0", path});
  // Must come before the join: nobody reads the port, so the first sender stays waiting until the
  // hook passes on the signal.
  release = true;
  firstThread.join();
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("plotfeed-send: Serial port ttyUSB0 is in use by another program"), std::string::npos)
      << second.err;
  EXPECT_EQ(first.status, 130) << "the first sender kept the port until it was stopped: " << first.err;
}

// --- USB ------------------------------------------------------------------

struct UsbCase {
  const char* name;
  std::vector<std::string> args;
  bool viaStandardInput;
};

class SenderUsb : public testing::TestWithParam<UsbCase> {};

// 300 bytes split into 256 and 44; the second write is filled from 44 to 64, the next multiple of
// 32, hence 20 zeros. The rows vary how the cutter is named and where the job comes from, and the
// writes must be the same for each.
TEST_P(SenderUsb, ThreeHundredBytesGoAs256And64WithTwentyZeros) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  // The SerialNumberUri row finds the cutter by this number, so the two must match.
  model.serialNumber = "R-0042";
  support::EmulatedCutter& cutter = usb.Add(model);
  const Bytes job = Pattern(300);
  const std::string path = WriteJob(job);
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(arg == "JOB" ? path : arg);
  support::ChildOptions options;
  if (GetParam().viaStandardInput) options.input = std::string(job.begin(), job.end());
  const support::ChildRun run = Send(args, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto transfers = cutter.Transfers();
  ASSERT_EQ(transfers.size(), 2u);
  EXPECT_EQ(transfers[0], Bytes(job.begin(), job.begin() + 256));
  Bytes last(job.begin() + 256, job.end());
  last.resize(64, 0);
  EXPECT_EQ(transfers[1], last);
  EXPECT_FALSE(cutter.Claimed());
}

INSTANTIATE_TEST_SUITE_P(
    Names, SenderUsb,
    testing::Values(UsbCase{"PortName", {"usb:1-1", "JOB"}, false},
                    UsbCase{"SerialNumberUri", {"plotfeed:/usb/0b75:0302/serial/R-0042", "JOB"}, false},
                    UsbCase{"PortUri", {"plotfeed:/usb/0b75:0302/port/1-1", "JOB"}, false},
                    UsbCase{"StandardInput", {"--quiet", "usb:1-1", "-"}, true}),
    [](const testing::TestParamInfo<UsbCase>& info) { return std::string(info.param.name); });

TEST(SenderUsbCancel, SigintCancelsTheWriteInFlightAndExits130) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  // Without a delay a write could complete between two turns, and the hook might never see one in
  // flight.
  cutter.SetLatency(20ms);
  const Bytes job = Pattern(64 * 1024);
  const std::string path = WriteJob(job);
  bool signalled = false;
  support::ChildOptions options;
  options.onTurn = [&](pid_t pid) {
    // Waits for four completed writes, so that there is a received prefix to check, and for one in
    // flight, so that there is something to cancel.
    if (!signalled && cutter.Transfers().size() >= 4 && cutter.InFlight() == 1) {
      kill(pid, SIGINT);
      signalled = true;
    }
  };
  const support::ChildRun run = Send({"usb:1-1", path}, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 130) << run.err;
  const Bytes received = cutter.Bytes();
  EXPECT_LT(received.size(), job.size());
  EXPECT_TRUE(IsPrefix(received, job));
  EXPECT_GE(cutter.DiscardedTransfers(), 1) << "the write in flight is cancelled, not waited for";
  EXPECT_EQ(cutter.InFlight(), 0);
  EXPECT_FALSE(cutter.Claimed());
}

// SIGTERM is signal 15, so the status is 128 + 15 = 143. What the cutter received is not checked
// here.
TEST(SenderUsb, SigtermExits143) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::SummaCutter());
  cutter.SetLatency(20ms);
  const std::string path = WriteJob(Pattern(64 * 1024));
  bool signalled = false;
  support::ChildOptions options;
  options.onTurn = [&](pid_t pid) {
    if (!signalled && cutter.Transfers().size() >= 2) {
      kill(pid, SIGTERM);
      signalled = true;
    }
  };
  const support::ChildRun run = Send({"usb:1-1", path}, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 143) << run.err;
}

// Whatever stops it, the device is given back: the serial line has its own
// settings again, the cutter's interface is released.
struct SignalCase {
  const char* name;
  int signalNumber;
  bool serial;
  int status;
  const char* says;
};

class SenderSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(SenderSignal, EndsTheJobAndGivesTheDeviceBack) {
  std::optional<support::EmulatedSerialPort> port;
  support::EmulatedUsb usb;
  support::EmulatedCutter* cutter = nullptr;
  std::optional<support::LineRate> before;
  if (GetParam().serial) {
    port.emplace(support::SerialPortKind::kUsbSerial, "ttyUSB0");
    before = support::ReadLineRate(port->master());
    ASSERT_TRUE(before);
  } else {
    cutter = &usb.Add(support::RolandCutter());
    cutter->SetLatency(20ms);
  }
  const std::string path = WriteJob(Pattern(256 * 1024));
  std::optional<std::chrono::steady_clock::time_point> openedAt;
  std::optional<support::LineRate> during;
  bool signalled = false;
  support::ChildOptions options;
  options.onTurn = [&](pid_t pid) {
    if (signalled) return;
    bool ready = false;
    if (port) {
      // Nobody reads the line: the sender waits for room with the job's
      // settings on it.
      if (!openedAt && port->OpenCount() > 0) openedAt = std::chrono::steady_clock::now();
      ready = openedAt && std::chrono::steady_clock::now() - *openedAt > 300ms;
      if (ready) during = support::ReadLineRate(port->master());
    } else {
      ready = cutter->Transfers().size() >= 2;
    }
    if (ready) {
      kill(pid, GetParam().signalNumber);
      signalled = true;
    }
  };
  const support::ChildRun run = GetParam().serial ? Send({"--quiet", "--baud", "115200", "ttyUSB0", path}, options)
                                                  : Send({"--quiet", "usb:1-1", path}, options);
  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(signalled);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  if (port) {
    ASSERT_TRUE(during);
    EXPECT_EQ(during->output, 115200u) << "the job's rate was on the line";
    const auto after = support::ReadLineRate(port->master());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->output, before->output) << "the line's own rate is back";
  } else {
    EXPECT_FALSE(cutter->Claimed());
    EXPECT_EQ(cutter->InFlight(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SenderSignal,
                         testing::Values(SignalCase{"SerialSigint", SIGINT, true, 130, "stopped by SIGINT"},
                                         SignalCase{"SerialSigterm", SIGTERM, true, 143, "stopped by SIGTERM"},
                                         SignalCase{"SerialSighup", SIGHUP, true, 143, "stopped by SIGHUP"},
                                         SignalCase{"UsbSighup", SIGHUP, false, 143, "stopped by SIGHUP"}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A FIFO's open waits for a writer; a signal ends that wait as it ends a
// transfer.
struct FifoCase {
  const char* name;
  int signalNumber;
  int status;
};

class SenderFifoWait : public testing::TestWithParam<FifoCase> {};

// Whether the process waits for the FIFO's writer: asleep in its open, or
// with the FIFO open and no writer yet.
bool WaitsForWriter(pid_t pid, const std::string& fifo) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream wchan(proc + "/wchan");
  std::string where;
  std::getline(wchan, where);
  if (where.find("wait_for_partner") != std::string::npos) return true;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == fifo) return true;
  }
  return false;
}

TEST_P(SenderFifoWait, ASignalEndsTheWaitForAWriter) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string fifo = std::string(std::getenv("TMPDIR")) + "/job.fifo";
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  bool signalled = false;
  support::ChildOptions options;
  options.limit = 20s;
  options.onTurn = [&](pid_t pid) {
    if (!signalled && WaitsForWriter(pid, fifo)) {
      kill(pid, GetParam().signalNumber);
      signalled = true;
    }
  };
  const support::ChildRun run = Send({"usb:1-1", fifo}, options);
  unlink(fifo.c_str());
  ASSERT_TRUE(run.finished) << "still waiting for a writer";
  ASSERT_TRUE(signalled) << "never waited in the open";
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_NE(run.err.find("stopped by"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Interrupted system call"), std::string::npos) << run.err;
  EXPECT_TRUE(cutter.Transfers().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SenderFifoWait,
                         testing::Values(FifoCase{"Sigint", SIGINT, 130}, FifoCase{"Sigterm", SIGTERM, 143},
                                         FifoCase{"Sighup", SIGHUP, 143}),
                         [](const testing::TestParamInfo<FifoCase>& info) { return std::string(info.param.name); });

TEST(SenderFifo, AWriterThatComesLaterHasItsJobSent) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string fifo = std::string(std::getenv("TMPDIR")) + "/job.fifo";
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Bytes job = Pattern(300);
  bool written = false;
  support::ChildOptions options;
  options.limit = 20s;
  options.onTurn = [&](pid_t pid) {
    if (written || !WaitsForWriter(pid, fifo)) return;
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return;                 // not open for reading yet
    std::this_thread::sleep_for(50ms);  // a writer that is slow to start
    written = write(fd, job.data(), job.size()) == ssize_t(job.size());
    close(fd);
  };
  const support::ChildRun run = Send({"usb:1-1", fifo}, options);
  unlink(fifo.c_str());
  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(written);
  EXPECT_EQ(run.status, 0) << run.err;
  Bytes padded = job;
  padded.resize(320, 0);
  EXPECT_EQ(cutter.Bytes(), padded);
}

// An empty job sends nothing and says so, in the window's words, naming the
// file as the window does.
struct EmptyCase {
  const char* name;
  bool viaStandardInput;
  const char* says;
};

class SenderEmptyJob : public testing::TestWithParam<EmptyCase> {};

TEST_P(SenderEmptyJob, SaysNothingWasSentAndExitsZero) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = std::string(std::getenv("TMPDIR")) + "/jobs";
  mkdir(folder.c_str(), 0700);
  const std::string path = folder + "/empty.plt";
  std::ofstream{path};
  support::ChildOptions options;
  if (GetParam().viaStandardInput) options.input = "";
  const support::ChildRun run = Send({"usb:1-1", GetParam().viaStandardInput ? "-" : path}, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, std::string("plotfeed-send: ") + GetParam().says + "\n");
  EXPECT_TRUE(cutter.Transfers().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SenderEmptyJob,
                         testing::Values(EmptyCase{"File", false,
                                                   "File \xE2\x80\x9C"
                                                   "empty.plt\xE2\x80\x9D is empty: nothing was sent."},
                                         EmptyCase{"StandardInput", true,
                                                   "Standard input is empty: nothing was sent."}),
                         [](const testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

struct BarCase {
  const char* name;
  bool terminal;
  bool quiet;
  bool barShown;
};

class SenderProgress : public testing::TestWithParam<BarCase> {};

// 20,000 bytes are 19.53 KiB, shown as 19.5 KiB in the final line. Where no bar is due, standard
// error must be entirely empty, so a stray message fails the test as well.
TEST_P(SenderProgress, ABarOnlyOnATerminalAndNotWhenQuiet) {
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());
  const std::string path = WriteJob(Pattern(20000));
  std::vector<std::string> args;
  if (GetParam().quiet) args.push_back("--quiet");
  args.insert(args.end(), {"usb:1-1", path});
  support::ChildOptions options;
  options.stderrIsTerminal = GetParam().terminal;
  const support::ChildRun run = Send(args, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  if (GetParam().barShown) {
    EXPECT_NE(run.err.find("100% 19.5 KiB of 19.5 KiB"), std::string::npos) << run.err;
  } else {
    EXPECT_EQ(run.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SenderProgress,
                         testing::Values(BarCase{"Terminal", true, false, true},
                                         BarCase{"TerminalQuiet", true, true, false},
                                         BarCase{"Pipe", false, false, false}),
                         [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// --- Listing, failures, usage ----------------------------------------------

TEST(SenderList, ListsWhatTheWindowWouldList) {
  support::EmulatedSerialPort usbSerial(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  // Present on the system, yet expected to be left out of the list.
  support::EmulatedSerialPort placeholder(support::SerialPortKind::kPlaceholderUart, "ttyS3");
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());
  support::UsbDeviceModel summa = support::SummaCutter();
  summa.productName.reset();
  usb.Add(summa);
  support::UsbDeviceModel other = support::RolandCutter();
  // Same product number as the Roland cutter but another vendor; its absence from the list shows
  // that the vendor counts too.
  other.vendor = 0x1234;
  usb.Add(other);
  const support::ChildRun run = Send({"--list"});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  // The whole text is compared, so the order, the column widths and the names are all part of the
  // expectation.
  EXPECT_EQ(run.out,
            "ttyUSB0          serial ttyUSB0\n"
            "usb:1-1          usb    Roland-Test Cutter\n"
            "usb:1-2          usb    Summa Cut\n");
}

// Two cutters of one model: the labels the window's menu gives them.
TEST(SenderList, CuttersOfOneModelAreToldApartAsInTheWindow) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel first = support::RolandCutter();
  first.serialNumber = "RX-100";
  usb.Add(first);
  usb.Add(support::RolandCutter());
  const support::ChildRun run = Send({"--list"});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "usb:1-1          usb    Roland-Test Cutter (serial number RX-100)\n"
            "usb:1-2          usb    Roland-Test Cutter (USB port 1-2)\n");
}

// A cutter's product string and serial number are the device's own: on a
// terminal they could set its title or clear it. The list writes them out;
// the URI of the serial number still finds that cutter and no other.
TEST(SenderList, ACuttersOwnStringsAreWrittenOutAndItsUriStillNamesIt) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel umlaut = support::RolandCutter();
  umlaut.productName = "GS\x1B]0;owned\x07";
  umlaut.serialNumber = "R-\xC3\xB6-1";
  support::EmulatedCutter& wanted = usb.Add(umlaut);
  support::UsbDeviceModel hostile = umlaut;
  hostile.serialNumber = "\x1B[2J\xC2\x9B\xE2\x80\xAE";
  support::EmulatedCutter& other = usb.Add(hostile);

  const support::ChildRun list = Send({"--list"});
  ASSERT_TRUE(list.finished);
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out,
            "usb:1-1          usb    Roland-GS\\x1B]0;owned\\x07 (serial number R-\xC3\xB6-1)\n"
            "usb:1-2          usb    Roland-GS\\x1B]0;owned\\x07 (serial number \\x1B[2J\\u009B\\u202E)\n");

  const Bytes job = Pattern(256);
  const support::ChildRun sent = Send({"plotfeed:/usb/0b75:0302/serial/R-%C3%B6-1", WriteJob(job)});
  ASSERT_TRUE(sent.finished);
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_TRUE(wanted.Bytes() == job);
  EXPECT_TRUE(other.Bytes().empty());
}

// Two cutters of one model that give one serial number: the number alone
// names neither (it would pick whichever discovery finds first); each is
// named by its port.
struct SharedNumberCase {
  const char* name;
  const char* device;
  int status;
  int receiver;      // the cutter (0 or 1) that gets the job; -1: neither
  const char* says;  // in the error output; empty: nothing asked
  friend void PrintTo(const SharedNumberCase& row, std::ostream* out) { *out << row.name; }
};

class SenderSharedSerialNumber : public testing::TestWithParam<SharedNumberCase> {};

TEST_P(SenderSharedSerialNumber, OnlyThePortPicksOne) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "R-7";
  support::EmulatedCutter* cutters[] = {&usb.Add(model), &usb.Add(model)};
  const Bytes job = Pattern(300);
  const support::ChildRun run = Send({"--quiet", GetParam().device, WriteJob(job)});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cutters[i]->Bytes().empty(), i != GetParam().receiver);
    EXPECT_FALSE(cutters[i]->Claimed());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SenderSharedSerialNumber,
    testing::Values(SharedNumberCase{"SerialNumberUriIsRefused", "plotfeed:/usb/0b75:0302/serial/R-7", 1, -1,
                                     "plotfeed-send: the serial number \xE2\x80\x9CR-7\xE2\x80\x9D is given by 2 "
                                     "attached cutters of model 0b75:0302, so it names none of them; name one by "
                                     "its USB port: plotfeed:/usb/0b75:0302/port/1-1 or "
                                     "plotfeed:/usb/0b75:0302/port/1-2\n"},
                    SharedNumberCase{"PortUriPicksThatOne", "plotfeed:/usb/0b75:0302/port/1-2", 0, 1, ""},
                    SharedNumberCase{"PortNamePicksThatOne", "usb:1-1", 0, 0, ""},
                    // Another number still names no attached cutter.
                    SharedNumberCase{"AnotherNumber", "plotfeed:/usb/0b75:0302/serial/R-8", 1, -1, "is attached"}),
    [](const testing::TestParamInfo<SharedNumberCase>& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  const char* says;
};

class SenderFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SenderFailure, ExitsOneWithTheReason) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string name = GetParam().name;
  // The row's name also selects the fault, so renaming "Stall" or "Unplugged" in the table would
  // leave the cutter working.
  if (name == "Stall") cutter.ArmFault(support::UsbFault::kStall);
  if (name == "Unplugged") cutter.Unplug();
  const std::string path = WriteJob(Pattern(1000));
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(arg == "JOB" ? path : arg);
  const support::ChildRun run = Send(args);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  // A device or file failure exits 1 without the usage text; a wrong command line exits 2 with it,
  // as SenderUsage checks.
  EXPECT_EQ(run.err.find("Usage:"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SenderFailure,
    testing::Values(FailureCase{"NotAttached",
                                {"ttyUSB7", "JOB"},
                                "no serial port or cutter \xE2\x80\x9CttyUSB7\xE2\x80\x9D is attached"},
                    FailureCase{"UriOfAnotherCutter", {"plotfeed:/usb/0b75:0302/serial/NOPE", "JOB"}, "is attached"},
                    FailureCase{"NoSuchFile", {"usb:1-1", "/nonexistent/job.plt"}, "No such file or directory"},
                    FailureCase{"NameThatClearsTheScreen",
                                {"usb:1-1", "/nonexistent/a\x1B[2Jb.plt"},
                                "File \xE2\x80\x9C/nonexistent/a\\x1B[2Jb.plt\xE2\x80\x9D"},
                    FailureCase{"Folder", {"usb:1-1", "/"}, "this is a folder"},
                    FailureCase{"Stall", {"usb:1-1", "JOB"}, "plotfeed-send: USB cutter Roland-Test Cutter: "},
                    FailureCase{"Unplugged", {"usb:1-1", "JOB"}, "plotfeed-send: USB cutter Roland-Test Cutter: "}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* says;
};

class SenderUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(SenderUsage, ExitsTwoWithTheUsage) {
  // A cutter is attached so that usb:1-1 exists; the refusal then comes from the arguments and not
  // from a missing device.
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());
  const support::ChildRun run = Send(GetParam().args);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Usage: plotfeed-send"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SenderUsage,
    testing::Values(
        UsageCase{"NoArguments", {}, "a device and a file"}, UsageCase{"NoFile", {"usb:1-1"}, "a device and a file"},
        UsageCase{"TooMany", {"usb:1-1", "a", "b"}, "too many arguments"},
        UsageCase{"UnknownOption", {"--feed-rate", "9600", "usb:1-1", "-"}, "unknown option '--feed-rate'"},
        UsageCase{"RateNotOffered", {"--baud", "12345", "usb:1-1", "-"}, "invalid baud \"12345\""},
        UsageCase{"Parity", {"--parity=mark", "usb:1-1", "-"}, "invalid parity \"mark\""},
        UsageCase{"MissingValue", {"usb:1-1", "-", "--stop-bits"}, "needs a value"},
        UsageCase{"ListWithDevice", {"--list", "usb:1-1"}, "--list takes no"},
        UsageCase{
            "LineOptionForACutter", {"--baud", "9600", "usb:1-1", "-"}, "line settings apply to serial ports only"},
        UsageCase{"UriWithHost", {"plotfeed://host/usb/0b75:0302/port/1-1", "-"}, "names no host"},
        UsageCase{"UriWithPath", {"plotfeed:/serial/..%2F..%2Fetc%2Fpasswd", "-"}, "invalid serial port name"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(SenderHelp, HelpAndVersionGoToStandardOutput) {
  const support::ChildRun help = Send({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so this checks that the output begins with
  // the usage line.
  EXPECT_EQ(help.out.rfind("Usage: plotfeed-send", 0), 0u) << help.out;
  const support::ChildRun version = Send({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("plotfeed-send (Plotfeed) ", 0), 0u) << version.out;
}

// Output that cannot be written is a failure, as in the core utilities.
class SenderFullOutput : public testing::TestWithParam<const char*> {};

TEST_P(SenderFullOutput, ExitsOneWithTheWriteError) {
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());  // --list has a line to write
  const support::ChildRun run =
      support::RunChild({"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/full", PLOTFEED_SEND, GetParam()});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "plotfeed-send: write error: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Options, SenderFullOutput, testing::Values("--list", "--help", "--version"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param + 2); });

}  // namespace
