// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput and CPU time of a transfer through the whole program, side by
// side with a plain writer on the same emulated device. Built twice: with the
// headless screen (the scripted user choosing the menu items and the file)
// and with the Qt screen (see program_driver.h):
//   serial: the emulated port's pty drained by a model of the line at 9600,
//           115200 and 230400 baud 8N1, beside one blocking write() of the
//           whole file (what `cat file > /dev/ttyUSB0` does after `stty raw`);
//   USB:    the emulated printer-class cutter answering each transfer after
//           1 ms, beside a plain libusb writer with one transfer in flight,
//           256 and 4096 bytes a transfer.
// Options: --runs N (default 5), --only serial|usb|drawing, --quick (smaller files),
// --latency-us N (the cutter's time per transfer, default 1000), --sweep (the
// USB transfers again at each cutter time from 0 to 50 ms), --baud N (one
// serial rate only), --usb-kib N (the USB job's size, default 256 KiB).
#include "bench_support.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "event_call_probe.h"
#include "plain_usb_writer.h"
#include "program_driver.h"
#include "SerialTesting.h"
#include "SimpleApp.h"

#include <fcntl.h>
#include <libusb.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::ProgramDriver;

struct Options {
  int runs = 5;
  std::string only;
  bool quick = false;
  bool sweep = false;
  int latencyUs = 1000;
  int usbKiB = 0;     // the USB job's size; 0: 256 KiB (64 with --quick)
  unsigned baud = 0;  // one serial rate only; 0 for all
};

constexpr double kMiB = 1024.0 * 1024.0;

bool Same(const std::vector<unsigned char>& got, const std::vector<unsigned char>& want) {
  return got.size() >= want.size() && std::equal(want.begin(), want.end(), got.begin());
}

void Fail(const char* what) {
  std::fprintf(stderr, "transfer_bench: %s\n", what);
  std::exit(1);
}

// --- Serial ----------------------------------------------------------------

struct SerialRate {
  short item;  // of the baud-rate menu
  unsigned baud;
  speed_t constant;
};

// One blocking write of the whole file to the port, after raw mode.
double PlainSerialSeconds(const support::EmulatedSerialPort& port, const SerialRate& rate,
                          const std::vector<unsigned char>& data) {
  bench::LineModel line(port.master(), rate.baud / 10.0);
  const int fd = open(port.devnode().c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) Fail("the plain writer cannot open the port");
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  cfsetspeed(&t, rate.constant);
  tcsetattr(fd, TCSANOW, &t);
  const auto start = Clock::now();
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) Fail("the plain write failed");
    done += std::size_t(n);
  }
  if (!line.WaitFor(data.size(), std::chrono::seconds(120))) Fail("the plain write did not arrive");
  const double seconds = bench::Seconds(line.LastByteSent() - start);
  close(fd);
  if (!Same(line.Received(), data)) Fail("the plain write arrived changed");
  return seconds;
}

// tcdrain returns at once on a pty, and what the pty still holds when the
// program closes the port after its pause is lost: at 9600 baud that is most
// of the pty's 12 to 20 KB. The program's close drains through this instead,
// which waits as tcdrain waits on a UART: until the modelled line has sent
// the last byte, 60 s at most. (The close's 30-second alarm ends only a drain
// that the signal interrupts, as it interrupts tcdrain; this wait goes on.)
bench::LineModel* gLine = nullptr;

int DrainToLine(int) {
  if (gLine && gLine->WaitForDrain(std::chrono::seconds(60))) return 0;
  errno = EIO;
  return -1;
}

struct ProgramSerialRun {
  double transfer;   // from the menu choice to the last byte off the line
  double close;      // from there to the end of the command (pause, restore, close)
  double firstByte;  // from the menu choice to the first byte on the line
  double idle;       // the line waiting for bytes between the first and the last
  double cpu;        // the main thread's CPU time for the command
};

ProgramSerialRun ProgramSerial(ProgramDriver& program, const support::EmulatedSerialPort& port, const SerialRate& rate,
                               const std::string& file, const std::vector<unsigned char>& data) {
  program.ChooseBaudRate(rate.item);
  if (program.app().serialSettings.baudRate != rate.item) Fail("the baud-rate menu did not take the choice");
  bench::LineModel line(port.master(), rate.baud / 10.0);
  gLine = &line;
  serial_testing::SetDrainProc(&DrainToLine);
  bench::ResetEventCallCounts();
  const auto times = program.Send(kSendSerialItem, file);
  serial_testing::SetDrainProc(nullptr);
  gLine = nullptr;
  if (bench::ReadEventCallCounts().waitsWithWindow == 0) Fail("the serial send showed no progress dialog");
  if (!line.WaitFor(data.size(), std::chrono::seconds(5))) {
    std::fprintf(stderr, "received %zu of %zu, status %d, %.3f s\n", line.Received().size(), data.size(),
                 int(program.app().lastTransferStatus), bench::Seconds(times.ended - times.start));
    Fail("the program's serial transfer did not arrive");
  }
  if (!Same(line.Received(), data) || line.Received().size() != data.size())
    Fail("the program's bytes arrived changed");
  if (program.app().lastTransferStatus != 0) Fail("the program's serial transfer failed");
  return {bench::Seconds(line.LastByteSent() - times.start), bench::Seconds(times.ended - line.LastByteSent()),
          bench::Seconds(line.FirstByteStarted() - times.start), bench::Seconds(line.IdleTime()), times.cpuSeconds};
}

void BenchSerial(const Options& options, const std::string& dir, ProgramDriver& program,
                 const support::EmulatedSerialPort& port) {
  struct Row {
    SerialRate rate;
    std::size_t size;
  };
  // At 9600 a 64 KiB file is 68 s a run; 24 KiB still outgrows what the pty
  // takes in before the writer has to wait (12 to 20 KB), so the program runs
  // against a full output queue for most of the transfer.
  const std::vector<Row> rows = {
      {{13, 9600, B9600}, options.quick ? 12u << 10 : 24u << 10},
      {{20, 115200, B115200}, options.quick ? 32u << 10 : 64u << 10},
      {{21, 230400, B230400}, options.quick ? 32u << 10 : 64u << 10},
  };
  std::printf(
      "\nSerial (%s screen): the whole program against one blocking write(), the line modelled at 10 bits a byte\n",
      program.screen());
  std::printf("%-7s %-7s %-34s %-34s %-26s %s\n", "baud", "file", "program: % of line rate", "plain write: % of line",
              "program/plain", "program: close (s)");
  for (const Row& row : rows) {
    if (options.baud != 0 && row.rate.baud != options.baud) continue;
    const std::string file = bench::MakeJobFile(dir, "serial-" + std::to_string(row.rate.baud) + ".job", row.size);
    const auto data = bench::ReadWhole(file);
    const double ideal = double(row.size) / (row.rate.baud / 10.0);
    std::vector<double> programShare, plainShare, ratio, close, firstByte, idle, cpu;
    // A 9600 run takes a minute: three of them.
    const int runs = row.rate.baud < 19200 ? std::min(options.runs, 3) : options.runs;
    for (int run = 0; run < runs; ++run) {
      const auto p = ProgramSerial(program, port, row.rate, file, data);
      const double plain = PlainSerialSeconds(port, row.rate, data);
      programShare.push_back(100 * ideal / p.transfer);
      plainShare.push_back(100 * ideal / plain);
      ratio.push_back(plain / p.transfer);
      close.push_back(p.close);
      firstByte.push_back(1000 * p.firstByte);
      idle.push_back(1000 * p.idle);
      cpu.push_back(100 * p.cpu / (p.transfer + p.close));
    }
    std::printf("%-7u %-7s %-34s %-34s %-26s %s\n", row.rate.baud, (std::to_string(row.size >> 10) + "K").c_str(),
                bench::Format(bench::Summarize(programShare), 1).c_str(),
                bench::Format(bench::Summarize(plainShare), 1).c_str(),
                bench::Format(bench::Summarize(ratio), 3).c_str(), bench::Format(bench::Summarize(close), 2).c_str());
    std::printf("        program: first byte on the line %s ms after the choice; line idle %s ms\n",
                bench::Format(bench::Summarize(firstByte), 1).c_str(),
                bench::Format(bench::Summarize(idle), 1).c_str());
    std::printf("        program: main-thread CPU %s %% of a core over the command (the 3 s pause included)\n",
                bench::Format(bench::Summarize(cpu), 3).c_str());
    std::fflush(stdout);
  }
}

// --- USB -------------------------------------------------------------------

// The plain writer (bench/support), with the bytes the cutter got checked.
// The job's time on the cutter's log: the submission of its first transfer
// (the first after `first` in the log) to the completion of its last.
double DeviceSeconds(const support::EmulatedCutter& cutter, std::size_t first) {
  const auto times = cutter.TransferTimes();
  if (times.size() <= first) Fail("the cutter logged no transfer");
  return bench::Seconds(times.back().completed - times[first].submitted);
}

bench::UsbRun PlainUsb(libusb_context* context, const support::EmulatedCutter& cutter,
                       const std::vector<unsigned char>& data, std::size_t chunk, bool fromCallback = true) {
  const std::size_t before = cutter.Bytes().size();
  const std::size_t logged = cutter.TransferTimes().size();
  bench::UsbRun run = bench::WritePlainUsb(context, data, chunk, fromCallback);
  const auto bytes = cutter.Bytes();
  if (bytes.size() != before + data.size() || !std::equal(data.begin(), data.end(), bytes.begin() + long(before)))
    Fail("the plain USB writer's bytes arrived changed");
  run.deviceSeconds = DeviceSeconds(cutter, logged);
  return run;
}

// What one emulated usbfs call costs: umockdev carries each ioctl on the
// cutter's node over a socket to the handler's thread. A clear-halt request
// is answered at once, so its median is that round trip alone.
double EmulatedIoctlMicroseconds(libusb_context* context) {
  libusb_device_handle* handle = libusb_open_device_with_vid_pid(context, 0x0B75, 0x0302);
  if (!handle || libusb_claim_interface(handle, 0) != 0) Fail("cannot open the cutter for the round trip");
  std::vector<double> us;
  for (int i = 0; i < 200; ++i) {
    const auto start = Clock::now();
    libusb_clear_halt(handle, 0x01);
    us.push_back(1e6 * bench::Seconds(Clock::now() - start));
  }
  libusb_release_interface(handle, 0);
  libusb_close(handle);
  return bench::Summarize(us).median;
}

struct ProgramUsbRun {
  bench::UsbRun run;
  bench::EventCallCounts waits;
};

ProgramUsbRun ProgramUsb(ProgramDriver& program, const support::EmulatedCutter& cutter, const std::string& file,
                         const std::vector<unsigned char>& data) {
  const std::size_t before = cutter.Bytes().size();
  const std::size_t logged = cutter.TransferTimes().size();
  bench::ResetEventCallCounts();
  const auto times = program.Send(kSendUSBItem, file);
  const auto waits = bench::ReadEventCallCounts();
  if (waits.waitsWithWindow == 0 || program.app().lastTransferStatus != 0) Fail("the program's USB transfer failed");
  const auto bytes = cutter.Bytes();
  if (bytes.size() != before + data.size() || !std::equal(data.begin(), data.end(), bytes.begin() + long(before)))
    Fail("the program's USB bytes arrived changed");
  return {{bench::Seconds(times.ended - times.start), times.cpuSeconds, DeviceSeconds(cutter, logged)}, waits};
}

std::string Summary(const std::vector<double>& values, int digits) {
  return bench::Format(bench::Summarize(values), digits);
}

void BenchUsb(const Options& options, const std::string& dir, ProgramDriver& program, libusb_context* context,
              const support::EmulatedCutter& cutter) {
  const std::size_t size =
      options.usbKiB > 0 ? std::size_t(options.usbKiB) << 10 : (options.quick ? 64u << 10 : 256u << 10);
  const double mib = double(size) / kMiB;
  const std::string file = bench::MakeJobFile(dir, "usb.job", size);
  const auto data = bench::ReadWhole(file);
  std::vector<double> programRate, plain256, plain4k, ratio, chunkCost, programChunk, plainChunk, afterChunk,
      afterRatio, programCpu, plainCpu, afterCpu, logRatio, logAfterRatio, cpuRatio;
  for (int run = 0; run < options.runs; ++run) {
    const auto p = ProgramUsb(program, cutter, file, data).run;
    const auto w256 = PlainUsb(context, cutter, data, 256);
    const auto w4k = PlainUsb(context, cutter, data, 4096);
    const auto after = PlainUsb(context, cutter, data, 256, false);
    programRate.push_back(size / 1024.0 / p.seconds);
    plain256.push_back(size / 1024.0 / w256.seconds);
    plain4k.push_back(size / 1024.0 / w4k.seconds);
    ratio.push_back(w256.seconds / p.seconds);
    chunkCost.push_back(w4k.seconds / w256.seconds);
    programChunk.push_back(1e6 * p.seconds / double(size / 256));
    plainChunk.push_back(1e6 * w256.seconds / double(size / 256));
    afterChunk.push_back(1e6 * after.seconds / double(size / 256));
    afterRatio.push_back(after.seconds / p.seconds);
    programCpu.push_back(p.cpu / mib);
    plainCpu.push_back(w256.cpu / mib);
    afterCpu.push_back(after.cpu / mib);
    logRatio.push_back(w256.deviceSeconds / p.deviceSeconds);
    logAfterRatio.push_back(after.deviceSeconds / p.deviceSeconds);
    cpuRatio.push_back(p.cpu / w256.cpu);
  }
  std::printf("\nUSB (%s screen): %zu KiB to the printer-class cutter, %d us a transfer (KiB/s)\n", program.screen(),
              size >> 10, options.latencyUs);
  std::printf("  program, 256-byte chunks:          %s\n", Summary(programRate, 1).c_str());
  std::printf("  plain libusb writer, 256 bytes:    %s\n", Summary(plain256, 1).c_str());
  std::printf("  plain libusb writer, 4096 bytes:   %s\n", Summary(plain4k, 1).c_str());
  std::printf("  program / plain 256:               %s\n", Summary(ratio, 3).c_str());
  std::printf("  plain 256 / plain 4096 (time):     %s\n", Summary(chunkCost, 3).c_str());
  std::printf("  per 256-byte chunk (us): program %s, plain %s\n", Summary(programChunk, 0).c_str(),
              Summary(plainChunk, 0).c_str());
  std::printf("  plain 256, next write after the event call returns: %s us a chunk; program / it: %s\n",
              Summary(afterChunk, 0).c_str(), Summary(afterRatio, 3).c_str());
  std::printf("  main-thread CPU per MiB (s): program %s, plain 256 %s, plain 256 after the event call %s\n",
              Summary(programCpu, 3).c_str(), Summary(plainCpu, 3).c_str(), Summary(afterCpu, 3).c_str());
  std::printf(
      "  on the cutter's log (first submission to last completion): program / plain 256 %s, "
      "program / plain after the event call %s\n",
      Summary(logRatio, 3).c_str(), Summary(logAfterRatio, 3).c_str());
  std::printf("  main-thread CPU per MiB, program / plain 256: %s\n", Summary(cpuRatio, 2).c_str());
  std::printf("  one emulated usbfs call (us, median of 200): %.0f\n", EmulatedIoctlMicroseconds(context));
  std::fflush(stdout);
}

// An HP-GL job of about `size` bytes: a ladder of cuts, each rung its own
// path, as a sign's letters are.
std::string WriteHpglJob(const std::string& dir, std::size_t size) {
  std::string job = "IN;SP1;";
  for (long rung = 0; job.size() < size; ++rung) {
    const long y = (rung * 8) % 400000;
    job += "PU0," + std::to_string(y) + ";PD4000," + std::to_string(y) + ",4000," + std::to_string(y + 4) + ";";
  }
  job += "PU;SP0;";
  // A multiple of 32 bytes: the cutter's log then holds the job alone, with
  // no zero fill at its end.
  job.append((32 - job.size() % 32) % 32, ';');
  const std::string path = dir + "/drawing.plt";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || std::fwrite(job.data(), 1, job.size(), out) != job.size() || std::fclose(out) != 0)
    Fail("cannot write the HP-GL job");
  return path;
}

// The window's USB job with the progress dialog's drawing of the job on,
// against the same job with it off, in turns: the send rate on the cutter's
// log, and the time the look at the job took before the job started.
void BenchDrawing(const Options& options, const std::string& dir, ProgramDriver& program,
                  const support::EmulatedCutter& cutter) {
  if (!program.SetDrawing(false)) {
    std::printf("\nDrawing: the %s driver cannot turn the drawing off; run transfer_bench_qt\n", program.screen());
    return;
  }
  const std::size_t size = options.usbKiB > 0 ? std::size_t(options.usbKiB) << 10 : std::size_t(1) << 20;
  const std::string file = WriteHpglJob(dir, size);
  const auto data = bench::ReadWhole(file);
  std::vector<double> on, off, ratio, look;
  for (int run = 0; run < options.runs; ++run) {
    program.SetDrawing(false);
    const auto without = ProgramUsb(program, cutter, file, data).run;
    program.SetDrawing(true);
    const auto with = ProgramUsb(program, cutter, file, data).run;
    look.push_back(1000 * program.LookSeconds());
    off.push_back(double(data.size()) / 1024.0 / without.deviceSeconds);
    on.push_back(double(data.size()) / 1024.0 / with.deviceSeconds);
    ratio.push_back(without.deviceSeconds / with.deviceSeconds);
  }
  program.SetDrawing(false);
  std::printf("\nDrawing (%s screen): %zu KiB of HP-GL to the cutter, %d us a transfer, on the cutter's log\n",
              program.screen(), data.size() >> 10, options.latencyUs);
  std::printf("  drawing off (KiB/s):               %s\n", Summary(off, 1).c_str());
  std::printf("  drawing on (KiB/s):                %s\n", Summary(on, 1).c_str());
  std::printf("  on / off (rate):                   %s\n", Summary(ratio, 3).c_str());
  std::printf("  the look before the job (ms):      %s\n", Summary(look, 1).c_str());
  std::fflush(stdout);
}

// The cutter's time per transfer from none to 50 ms: the program against the
// plain one-in-flight writer (next write from the completion callback) and
// against the plain writer that starts the next write after the event call
// has returned, as the job does. The file shrinks as the time grows, so that
// a run of the plain writer lasts about a second.
void BenchUsbSweep(const Options& options, const std::string& dir, ProgramDriver& program, libusb_context* context,
                   support::EmulatedCutter& cutter) {
  const int latenciesMs[] = {0, 1, 2, 5, 6, 10, 20, 50};
  const int runs = std::min(options.runs, 3);
  std::printf("\nUSB sweep (%s screen): the cutter's time per 256-byte transfer; medians (lowest-highest, runs)\n",
              program.screen());
  std::printf(
      "  (plain: next write from the completion callback; after: next write once the event call has returned;\n"
      "  CPU: the main thread's user + system seconds per MiB, medians; wait: the program's time inside\n"
      "  its event calls per chunk in ms, and the 5-tick polls per chunk that ran out)\n");
  std::printf("  %-4s %-6s %-30s %-30s %-8s %6s %6s %6s   %5s %5s\n", "ms", "chunks", "program / plain",
              "program / after", "KiB/s", "CPU:pr", "plain", "after", "wait", "outs");
  for (const int ms : latenciesMs) {
    const std::size_t chunks = ms <= 1 ? 1024 : std::clamp<std::size_t>(std::size_t(1000 / ms), 40, 512);
    const std::size_t size = options.quick ? std::max<std::size_t>(chunks / 4, 20) * 256 : chunks * 256;
    const double mib = double(size) / kMiB;
    const std::string file = bench::MakeJobFile(dir, "sweep-" + std::to_string(ms) + ".job", size);
    const auto data = bench::ReadWhole(file);
    cutter.SetLatency(std::chrono::milliseconds(ms));
    std::vector<double> ratio, afterRatio, rate, programCpu, plainCpu, afterCpu, waitMs, ranOut;
    for (int run = 0; run < runs; ++run) {
      const auto p = ProgramUsb(program, cutter, file, data);
      const auto plain = PlainUsb(context, cutter, data, 256);
      const auto after = PlainUsb(context, cutter, data, 256, false);
      const double n = double(size / 256);
      ratio.push_back(plain.seconds / p.run.seconds);
      afterRatio.push_back(after.seconds / p.run.seconds);
      rate.push_back(size / 1024.0 / p.run.seconds);
      programCpu.push_back(p.run.cpu / mib);
      plainCpu.push_back(plain.cpu / mib);
      afterCpu.push_back(after.cpu / mib);
      waitMs.push_back(1000 * p.waits.seconds / n);
      ranOut.push_back(double(p.waits.ranOut) / n);
    }
    auto median = [](const std::vector<double>& v) { return bench::Summarize(v).median; };
    std::printf("  %-4d %-6zu %-30s %-30s %-8.0f %6.3f %6.3f %6.3f   %5.2f %5.2f\n", ms, size / 256,
                Summary(ratio, 3).c_str(), Summary(afterRatio, 3).c_str(), median(rate), median(programCpu),
                median(plainCpu), median(afterCpu), median(waitMs), median(ranOut));
    std::fflush(stdout);
  }
  cutter.SetLatency(std::chrono::microseconds(options.latencyUs));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc)
      options.runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--only" && i + 1 < argc)
      options.only = argv[++i];
    else if (arg == "--latency-us" && i + 1 < argc)
      options.latencyUs = std::max(0, std::atoi(argv[++i]));
    else if (arg == "--quick")
      options.quick = true;
    else if (arg == "--sweep")
      options.sweep = true;
    else if (arg == "--baud" && i + 1 < argc)
      options.baud = unsigned(std::atoi(argv[++i]));
    else if (arg == "--usb-kib" && i + 1 < argc)
      options.usbKiB = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(
          stderr,
          "usage: transfer_bench [--runs N] [--only serial|usb|drawing] [--quick] [--latency-us N] [--sweep] [--baud "
          "9600|115200|230400] [--usb-kib N]\n");
      return 2;
    }
  }
  if (!support::InMockEnvironment()) Fail("run under libumockdev-preload.so.0 (the bench target does)");
  char dir[] = "/tmp/plotfeed-bench-XXXXXX";
  if (!mkdtemp(dir)) Fail("no temporary folder");
  std::printf("build type: %s\n", PLOTFEED_BUILD_TYPE);
  // The devices first: the program's udev and libusb see only what the
  // testbed held when they started.
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.SetLatency(std::chrono::microseconds(options.latencyUs));
  libusb_context* context = nullptr;
  if (libusb_init(&context) != 0) Fail("libusb_init failed");
  {
    const auto program = bench::MakeProgramDriver();
    std::printf("screen: %s%s%s\n", program->screen(), std::getenv("QT_QPA_PLATFORM") ? ", QT_QPA_PLATFORM=" : "",
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "");
    if (program->app().currentSerialPort != 0) Fail("the program did not find the emulated serial port");
    if (program->app().currentUSBDevice != 0) Fail("the program did not find the emulated cutter");
    if (options.only.empty() || options.only == "usb") {
      BenchUsb(options, dir, *program, context, cutter);
      if (options.sweep) BenchUsbSweep(options, dir, *program, context, cutter);
    }
    if (options.only.empty() || options.only == "serial") BenchSerial(options, dir, *program, port);
    if (options.only.empty() || options.only == "drawing") BenchDrawing(options, dir, *program, cutter);
  }
  libusb_exit(context);
  std::string rm = std::string("rm -rf ") + dir;
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
