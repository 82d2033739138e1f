// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line sender's throughput and memory:
//   serial: the send loop (as plotfeed-send runs it) writing to an emulated
//           port whose pty a model of the line drains at 9600, 115200 and
//           230400 baud 8N1; the share of the line rate from the first byte
//           on the line to the last, and how long the line stood idle;
//   USB:    the real plotfeed-send binary and the send loop in this process,
//           against the emulated printer-class cutter answering each transfer
//           after 1 ms, beside a plain libusb writer with one 256-byte
//           transfer in flight;
//   memory: the binary's peak resident set for a 1 GiB job sent to a serial
//           port whose far end is read as fast as it can be, and for a 4 MiB
//           job to the emulated cutter.
// Options: --runs N (default 3), --quick (smaller jobs, no 1 GiB job),
// --only serial|usb|memory, --latency-us N (the cutter's time per USB
// transfer, default 1000).
#include "JobInput.h"
#include "LineSettings.h"
#include "SendLoop.h"
#include "SerialTesting.h"
#include "bench_support.h"
#include "child_run.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "plain_usb_writer.h"
#include "testbed.h"

#include <fcntl.h>
#include <libusb.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::Clock;
using namespace std::chrono_literals;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "sender_bench: %s\n", what.c_str());
  std::exit(1);
}

struct Options {
  int runs = 3;
  bool quick = false;
  std::string only;  // serial, usb or memory; empty: all
  int latencyUs = 1000;  // the cutter's time per transfer
};

// The job's time on the cutter's log: the submission of its first transfer
// (the first after `first` in the log) to the completion of its last.
double DeviceSeconds(const support::EmulatedCutter& cutter, std::size_t first) {
  const auto times = cutter.TransferTimes();
  if (times.size() <= first) return 0;
  return bench::Seconds(times.back().completed - times[first].submitted);
}

SerialPortNameRecord RecordFor(const support::EmulatedSerialPort& port) {
  SerialPortNameRecord record{};
  record.ttyName[0] = static_cast<unsigned char>(port.name().size());
  std::memcpy(record.ttyName + 1, port.name().data(), port.name().size());
  std::snprintf(record.calloutPath, sizeof record.calloutPath, "%s", port.devnode().c_str());
  return record;
}

// --- Serial ----------------------------------------------------------------

// tcdrain returns at once on a pty; the close waits through this instead
// until the modelled line has sent the last byte, as tcdrain does on a UART.
bench::LineModel* gLine = nullptr;
int DrainToLine(int) { return gLine && gLine->WaitForDrain(120s) ? 0 : (errno = EIO, -1); }

struct SerialRow {
  unsigned baud;
  SInt8 item;
  std::size_t size;
};

void BenchSerial(const Options& options, const std::string& dir) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB1");
  const SerialPortNameRecord record = RecordFor(port);
  serial_testing::SetDrainProc(&DrainToLine);
  serial_testing::SetCloseTimings(120s, 0ms);  // the close's fixed pause is not what is measured
  const SerialRow rows[] = {{9600, 13, options.quick ? 16u << 10 : 32u << 10},
                            {115200, 20, options.quick ? 128u << 10 : 256u << 10},
                            {230400, 21, options.quick ? 256u << 10 : 512u << 10}};
  std::printf("serial: the send loop to a pty drained at the line rate (8N1), %d runs each\n", options.runs);
  std::printf("  %-7s %-9s %-34s %-30s %s\n", "baud", "job", "share of the line rate", "line idle (ms)",
              "whole job incl. drain (s, ideal)");
  for (const SerialRow& row : rows) {
    const std::string path = bench::MakeJobFile(dir, "serial.job", row.size);
    const auto data = bench::ReadWhole(path);
    std::vector<double> share, idle, whole;
    for (int run = 0; run < options.runs; ++run) {
      bench::LineModel line(port.master(), row.baud / 10.0);
      gLine = &line;
      const int fd = open(path.c_str(), O_RDONLY);
      send::JobInput job(fd);
      SerialPortInfoRecord settings = send::kDefaultLineSettings;
      settings.baudRate = row.item;
      settings.handshake = 3;  // a pty has no RTS/CTS lines
      const auto start = Clock::now();
      const send::SendOutcome outcome = send::SendToSerialPort(record, settings, job, {});
      const double seconds = bench::Seconds(Clock::now() - start);
      close(fd);
      gLine = nullptr;
      if (outcome.stage != send::SendOutcome::Stage::kDone) Fail("the serial send failed");
      if (!line.WaitFor(data.size(), 5s) || line.Received() != data) Fail("the serial job arrived changed");
      const double ideal = data.size() * 10.0 / row.baud;
      share.push_back(100 * ideal / bench::Seconds(line.LastByteSent() - line.FirstByteStarted()));
      idle.push_back(1000 * bench::Seconds(line.IdleTime()));
      whole.push_back(seconds);
    }
    char job[32], wholeText[64];
    std::snprintf(job, sizeof job, "%zu KiB", row.size >> 10);
    std::snprintf(wholeText, sizeof wholeText, "%s (%.2f)", bench::Format(bench::Summarize(whole), 2).c_str(),
                  row.size * 10.0 / row.baud);
    std::printf("  %-7u %-9s %-34s %-30s %s\n", row.baud, job, bench::Format(bench::Summarize(share), 2).c_str(),
                bench::Format(bench::Summarize(idle), 1).c_str(), wholeText);
  }
  serial_testing::SetDrainProc(nullptr);
}

// --- A child's peak memory -------------------------------------------------

// The peak resident set of a running plotfeed-send: the VmHWM of its own
// image, read on each of the child runner's turns while the child lives. The
// last reading is kept: the mark only rises. (ru_maxrss of a child would also
// count the image it was spawned from, this benchmark with everything the
// emulated devices have recorded.)
std::function<void(pid_t)> SampleHighWater(double& mib) {
  return [&mib](pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!std::getline(comm, name) || name != "plotfeed-send") return;  // not yet past its exec
    if (const double peak = bench::PeakRssMiB(pid); peak > 0) mib = peak;
  };
}

// --- USB -------------------------------------------------------------------

void BenchUsb(const Options& options, const std::string& dir, support::EmulatedCutter& cutter,
              libusb_context* context) {
  cutter.SetLatency(std::chrono::microseconds(options.latencyUs));
  const std::size_t size = options.quick ? 64u << 10 : 256u << 10;  // a multiple of 32: no fill
  const std::string path = bench::MakeJobFile(dir, "usb.job", size);
  const auto data = bench::ReadWhole(path);
  USBDeviceInfoRecord record{};
  record.interfaceClass = 7;
  record.vendorID = 0x0B75;
  record.productID = 0x0302;
  std::vector<double> plain, plainAfter, binary, loop, binaryShare, loopShare, loopAfterShare, resident, binaryLog,
      loopLog;
  auto check = [&](const char* who) {
    const auto bytes = cutter.Bytes();
    if (bytes.size() < data.size() || !std::equal(data.begin(), data.end(), bytes.end() - long(data.size())))
      Fail(std::string(who) + ": the job arrived changed");
  };
  for (int run = 0; run < options.runs; ++run) {
    std::size_t logged = cutter.TransferTimes().size();
    const double p = bench::WritePlainUsb(context, data, 256, true).seconds;
    check("plain writer");
    const double pLog = DeviceSeconds(cutter, logged);
    const double pa = bench::WritePlainUsb(context, data, 256, false).seconds;
    check("plain writer, after the event call");

    const auto start = Clock::now();
    double peakMiB = 0;
    support::ChildOptions child;
    child.onTurn = SampleHighWater(peakMiB);
    logged = cutter.TransferTimes().size();
    const support::ChildRun sent = support::RunChild({PLOTFEED_SEND, "--quiet", "usb:1-1", path}, child);
    const double b = bench::Seconds(Clock::now() - start);
    if (sent.status != 0) Fail("plotfeed-send failed: " + sent.err);
    check("plotfeed-send");
    binaryLog.push_back(100 * pLog / DeviceSeconds(cutter, logged));
    resident.push_back(peakMiB);

    const int fd = open(path.c_str(), O_RDONLY);
    logged = cutter.TransferTimes().size();
    send::JobInput job(fd);
    const auto loopStart = Clock::now();
    const send::SendOutcome outcome = send::SendToCutter(record, job, {});
    const double l = bench::Seconds(Clock::now() - loopStart);
    close(fd);
    if (outcome.stage != send::SendOutcome::Stage::kDone) Fail("the send loop failed");
    check("send loop");
    loopLog.push_back(100 * pLog / DeviceSeconds(cutter, logged));

    plain.push_back(size / 1024.0 / p);
    plainAfter.push_back(size / 1024.0 / pa);
    loopAfterShare.push_back(100 * pa / l);
    binary.push_back(size / 1024.0 / b);
    loop.push_back(size / 1024.0 / l);
    binaryShare.push_back(100 * p / b);
    loopShare.push_back(100 * p / l);
  }
  std::printf("\nUSB: %zu KiB to the emulated cutter (%d us a transfer), %d runs (KiB/s)\n", size >> 10,
              options.latencyUs, options.runs);
  std::printf("  plain libusb writer, 256 bytes, one in flight: %s\n",
              bench::Format(bench::Summarize(plain), 1).c_str());
  std::printf("  plain, next write after the event call:       %s\n",
              bench::Format(bench::Summarize(plainAfter), 1).c_str());
  std::printf("  plotfeed-send (process start to exit):         %s  = %s %% of plain\n",
              bench::Format(bench::Summarize(binary), 1).c_str(),
              bench::Format(bench::Summarize(binaryShare), 1).c_str());
  std::printf("  the send loop (open to close):                 %s  = %s %% of plain\n",
              bench::Format(bench::Summarize(loop), 1).c_str(), bench::Format(bench::Summarize(loopShare), 1).c_str());
  std::printf("  the send loop / plain after the event call:    %s %%\n",
              bench::Format(bench::Summarize(loopAfterShare), 1).c_str());
  std::printf("  on the cutter's log (first submission to last completion), %% of plain: plotfeed-send %s, "
              "the send loop %s\n",
              bench::Format(bench::Summarize(binaryLog), 1).c_str(), bench::Format(bench::Summarize(loopLog), 1).c_str());
  std::printf("  peak resident set of plotfeed-send (MiB):      %s\n",
              bench::Format(bench::Summarize(resident), 1).c_str());
}

// --- Memory ----------------------------------------------------------------

void BenchMemory(const std::string& dir, support::EmulatedSerialPort& port, support::EmulatedCutter& cutter) {
  const std::string path = dir + "/big.job";
  const off_t size = off_t(1) << 30;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A sparse file: reading it costs no disk, and it is still 1 GiB of job.
  if (fd < 0 || ftruncate(fd, size) != 0) Fail("cannot make the 1 GiB job");
  close(fd);
  std::atomic<std::uint64_t> received{0};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    std::vector<char> buffer(1 << 16);
    while (!stop) {
      pollfd ready{port.master(), POLLIN, 0};
      if (poll(&ready, 1, 10) > 0 && (ready.revents & POLLIN)) {
        const ssize_t n = read(port.master(), buffer.data(), buffer.size());
        if (n > 0) received += std::uint64_t(n);
      }
    }
  });
  const auto start = Clock::now();
  double peakMiB = 0;
  support::ChildOptions child;
  child.limit = 600s;
  child.onTurn = SampleHighWater(peakMiB);
  const support::ChildRun sent =
      support::RunChild({PLOTFEED_SEND, "--quiet", "--baud", "230400", "--handshake", "none", "ttyUSB0", path}, child);
  const double seconds = bench::Seconds(Clock::now() - start);
  stop = true;
  reader.join();
  if (sent.status != 0) Fail("the 1 GiB job failed: " + sent.err);
  std::printf("\nmemory: a 1 GiB job through plotfeed-send to a pty read at full speed\n");
  std::printf("  peak resident set of plotfeed-send: %.1f MiB (its VmHWM); %llu bytes arrived in %.1f s\n",
              peakMiB, static_cast<unsigned long long>(received.load()), seconds);
  unlink(path.c_str());

  // The cutter's side: sixteen times the USB throughput job, at no latency.
  const std::string usbPath = dir + "/big-usb.job";
  const off_t usbSize = off_t(4) << 20;
  const int usbFd = open(usbPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (usbFd < 0 || ftruncate(usbFd, usbSize) != 0) Fail("cannot make the 4 MiB job");
  close(usbFd);
  cutter.SetLatency(0us);
  double usbPeakMiB = 0;
  support::ChildOptions usbChild;
  usbChild.limit = 600s;
  usbChild.onTurn = SampleHighWater(usbPeakMiB);
  const auto usbStart = Clock::now();
  const support::ChildRun usbSent = support::RunChild({PLOTFEED_SEND, "--quiet", "usb:1-1", usbPath}, usbChild);
  const double usbSeconds = bench::Seconds(Clock::now() - usbStart);
  if (usbSent.status != 0) Fail("the 4 MiB USB job failed: " + usbSent.err);
  std::printf("  the same for a 4 MiB job to the emulated cutter: %.1f MiB in %.1f s\n", usbPeakMiB,
              usbSeconds);
  unlink(usbPath.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else if (arg == "--runs" && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--latency-us" && i + 1 < argc) {
      options.latencyUs = std::max(0, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: sender_bench [--runs N] [--quick] [--only serial|usb|memory] [--latency-us N]\n");
      return 2;
    }
  }
  std::printf("build type: %s\n", PLOTFEED_BUILD_TYPE);
  support::Testbed();
  if (!support::InMockEnvironment()) Fail("needs umockdev's preload library (make bench sets it)");
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  support::EmulatedSerialPort bigPort(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  libusb_context* context = nullptr;
  if (libusb_init(&context) != 0) Fail("libusb_init failed");
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp ? tmp : "/tmp") + "/plotfeed-sender-bench-XXXXXX";
  if (!mkdtemp(dir.data())) Fail("cannot make a scratch folder");

  auto wanted = [&](const char* part) { return options.only.empty() || options.only == part; };
  if (wanted("serial")) BenchSerial(options, dir);
  if (wanted("usb")) BenchUsb(options, dir, cutter, context);
  if (wanted("memory") && !options.quick) BenchMemory(dir, bigPort, cutter);
  libusb_exit(context);
  std::filesystem::remove_all(dir);
  return 0;
}
