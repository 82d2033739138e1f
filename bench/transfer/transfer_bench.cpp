// Throughput of a transfer through the whole program (headless screen, the
// scripted user choosing the menu items and the file), side by side with a
// plain writer on the same emulated device:
//   serial: the emulated port's pty drained by a model of the line at 9600,
//           115200 and 230400 baud 8N1, beside one blocking write() of the
//           whole file (what `cat file > /dev/ttyUSB0` does after `stty raw`);
//   USB:    the emulated printer-class cutter answering each transfer after
//           1 ms, beside a plain libusb writer with one transfer in flight,
//           256 and 4096 bytes a transfer.
// Options: --runs N (default 5), --only serial|usb, --quick (smaller files),
// --latency-us N (the cutter's time per transfer, default 1000).
#include "bench_support.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "scripted_user.h"
#include "SerialTesting.h"
#include "SimpleApp.h"

#include <fcntl.h>
#include <libusb.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using plotfeed::testing::ScriptedUser;

struct Options {
  int runs = 5;
  std::string only;
  bool quick = false;
  int latencyUs = 1000;
};

// The program as main runs it, on the headless screen with the scripted user.
class Program {
 public:
  Program() {
    // The scripted user keeps every hook it is given: install one, and let it
    // call whatever the running command watches with.
    user_.OnEveryWait([this](ScriptedUser& u, long wait) {
      if (watch_) watch_(u, wait);
    });
    app_ = new SimpleApp;
    gDispatcher = app_;
    app_->InitializeApp();
  }
  ~Program() {
    gDispatcher = nullptr;
    delete app_;
  }
  SimpleApp& app() { return *app_; }
  ScriptedUser& user() { return user_; }

  // Chooses item `item` of menu `menu` with a press on the bar, as a person
  // would, and runs the event loop until that command has ended: the first
  // wait of the main loop after a window (the progress dialog) was shown
  // and is gone again, or, when no window comes, the next wait. Returns when
  // the choice was made and when the command ended.
  struct Times {
    Clock::time_point chosen;
    Clock::time_point ended;
    bool windowShown = false;
  };
  Times Choose(short menu, short item, std::optional<std::string> file = std::nullopt) {
    Times times;
    bool chosen = false;
    bool done = false;
    const long first = user_.waits() + 1;
    user_.ChooseMenuItem(menu, item);
    if (file) user_.ChooseFile(*file);
    user_.AtWait(1, [&](ScriptedUser& u) {
      times.chosen = Clock::now();
      chosen = true;
      u.ClickMenuTitle(kSendMenuID);
    });
    watch_ = [&, first](ScriptedUser& u, long wait) {
      if (done || !chosen || wait <= first) return;
      if (!u.windows().empty()) {
        times.windowShown = true;
        return;
      }
      times.ended = Clock::now();
      done = true;
      app_->quitRequested = true;
    };
    app_->quitRequested = false;
    app_->MainEventLoop();
    watch_ = nullptr;
    return times;
  }

 private:
  ScriptedUser user_;
  SimpleApp* app_;
  std::function<void(ScriptedUser&, long)> watch_;
};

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
};

ProgramSerialRun ProgramSerial(Program& program, const support::EmulatedSerialPort& port, const SerialRate& rate,
                               const std::string& file, const std::vector<unsigned char>& data) {
  program.Choose(kBaudRateMenuID, rate.item);
  if (program.app().serialSettings.baudRate != rate.item) Fail("the baud-rate menu did not take the choice");
  bench::LineModel line(port.master(), rate.baud / 10.0);
  gLine = &line;
  serial_testing::SetDrainProc(&DrainToLine);
  const auto times = program.Choose(kSendMenuID, kSendSerialItem, file);
  serial_testing::SetDrainProc(nullptr);
  gLine = nullptr;
  if (!times.windowShown) Fail("the serial send showed no progress dialog");
  if (!line.WaitFor(data.size(), std::chrono::seconds(5))) {
    std::fprintf(stderr, "received %zu of %zu, status %d, %.3f s\n", line.Received().size(), data.size(),
                 int(program.app().lastTransferStatus), bench::Seconds(times.ended - times.chosen));
    Fail("the program's serial transfer did not arrive");
  }
  if (!Same(line.Received(), data) || line.Received().size() != data.size())
    Fail("the program's bytes arrived changed");
  if (program.app().lastTransferStatus != 0) Fail("the program's serial transfer failed");
  return {bench::Seconds(line.LastByteSent() - times.chosen), bench::Seconds(times.ended - line.LastByteSent()),
          bench::Seconds(line.FirstByteStarted() - times.chosen), bench::Seconds(line.IdleTime())};
}

void BenchSerial(const Options& options, const std::string& dir, Program& program,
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
  std::printf("\nSerial: the whole program against one blocking write(), the line modelled at 10 bits a byte\n");
  std::printf("%-7s %-7s %-34s %-34s %-26s %s\n", "baud", "file", "program: % of line rate", "plain write: % of line",
              "program/plain", "program: close (s)");
  for (const Row& row : rows) {
    const std::string file = bench::MakeJobFile(dir, "serial-" + std::to_string(row.rate.baud) + ".job", row.size);
    const auto data = bench::ReadWhole(file);
    const double ideal = double(row.size) / (row.rate.baud / 10.0);
    std::vector<double> programShare, plainShare, ratio, close, firstByte, idle;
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
    }
    std::printf("%-7u %-7s %-34s %-34s %-26s %s\n", row.rate.baud, (std::to_string(row.size >> 10) + "K").c_str(),
                bench::Format(bench::Summarize(programShare), 1).c_str(),
                bench::Format(bench::Summarize(plainShare), 1).c_str(),
                bench::Format(bench::Summarize(ratio), 3).c_str(), bench::Format(bench::Summarize(close), 2).c_str());
    std::printf("        program: first byte on the line %s ms after the choice; line idle %s ms\n",
                bench::Format(bench::Summarize(firstByte), 1).c_str(),
                bench::Format(bench::Summarize(idle), 1).c_str());
    std::fflush(stdout);
  }
}

// --- USB -------------------------------------------------------------------

// Writes the file with one transfer of `chunk` bytes in flight at a time, the
// next submitted from the completion of the last; timed from open to close,
// as the program's job is.
// `fromCallback` false: the next transfer is submitted only after the event
// call that delivered the completion has returned, as the program's job does.
double PlainUsbSeconds(libusb_context* context, const support::EmulatedCutter& cutter,
                       const std::vector<unsigned char>& data, std::size_t chunk, bool fromCallback = true) {
  const std::size_t before = cutter.Bytes().size();
  const auto start = Clock::now();
  libusb_device_handle* handle = libusb_open_device_with_vid_pid(context, 0x0B75, 0x0302);
  if (!handle) Fail("the plain writer cannot open the cutter");
  if (libusb_claim_interface(handle, 0) != 0) Fail("the plain writer cannot claim the interface");

  struct Writer {
    const std::vector<unsigned char>* data;
    std::size_t chunk;
    bool fromCallback;
    std::size_t offset = 0;
    bool done = false;
    bool failed = false;
    bool completed = false;
    std::vector<unsigned char> buffer;
  } writer{&data, chunk, fromCallback, 0, false, false, false, {}};
  writer.buffer.resize(chunk);
  libusb_transfer* transfer = libusb_alloc_transfer(0);
  auto submitNext = [](libusb_transfer* t) {
    auto* w = static_cast<Writer*>(t->user_data);
    const std::size_t n = std::min(w->chunk, w->data->size() - w->offset);
    std::memcpy(w->buffer.data(), w->data->data() + w->offset, n);
    t->length = int(n);
    if (libusb_submit_transfer(t) != 0) w->failed = w->done = true;
  };
  libusb_fill_bulk_transfer(
      transfer, handle, 0x01, writer.buffer.data(), 0,
      [](libusb_transfer* t) {
        auto* w = static_cast<Writer*>(t->user_data);
        if (t->status != LIBUSB_TRANSFER_COMPLETED) {
          w->failed = w->done = true;
          return;
        }
        w->offset += std::size_t(t->actual_length);
        if (w->offset >= w->data->size()) {
          w->done = true;
          return;
        }
        if (!w->fromCallback) {
          w->completed = true;
          return;
        }
        const std::size_t n = std::min(w->chunk, w->data->size() - w->offset);
        std::memcpy(w->buffer.data(), w->data->data() + w->offset, n);
        t->length = int(n);
        if (libusb_submit_transfer(t) != 0) w->failed = w->done = true;
      },
      &writer, 5000);
  submitNext(transfer);
  int done = 0;
  while (!writer.done) {
    timeval tv{1, 0};
    libusb_handle_events_timeout_completed(context, &tv, &done);
    if (writer.completed) {
      writer.completed = false;
      submitNext(transfer);
    }
  }
  libusb_free_transfer(transfer);
  libusb_release_interface(handle, 0);
  libusb_close(handle);
  const double seconds = bench::Seconds(Clock::now() - start);
  if (writer.failed) Fail("a plain USB transfer failed");
  const auto bytes = cutter.Bytes();
  if (bytes.size() != before + data.size() || !std::equal(data.begin(), data.end(), bytes.begin() + long(before)))
    Fail("the plain USB writer's bytes arrived changed");
  return seconds;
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

void BenchUsb(const Options& options, const std::string& dir, Program& program, libusb_context* context,
              const support::EmulatedCutter& cutter) {
  const std::size_t size = options.quick ? 64u << 10 : 256u << 10;
  const std::string file = bench::MakeJobFile(dir, "usb.job", size);
  const auto data = bench::ReadWhole(file);
  std::vector<double> programRate, plain256, plain4k, ratio, chunkCost, programChunk, plainChunk, afterChunk,
      afterRatio;
  for (int run = 0; run < options.runs; ++run) {
    const std::size_t before = cutter.Bytes().size();
    const auto times = program.Choose(kSendMenuID, kSendUSBItem, file);
    if (!times.windowShown || program.app().lastTransferStatus != 0) Fail("the program's USB transfer failed");
    const auto bytes = cutter.Bytes();
    if (bytes.size() != before + data.size() || !std::equal(data.begin(), data.end(), bytes.begin() + long(before)))
      Fail("the program's USB bytes arrived changed");
    const double p = bench::Seconds(times.ended - times.chosen);
    const double w256 = PlainUsbSeconds(context, cutter, data, 256);
    const double w4k = PlainUsbSeconds(context, cutter, data, 4096);
    const double after = PlainUsbSeconds(context, cutter, data, 256, false);
    programRate.push_back(size / 1024.0 / p);
    plain256.push_back(size / 1024.0 / w256);
    plain4k.push_back(size / 1024.0 / w4k);
    ratio.push_back(w256 / p);
    chunkCost.push_back(w4k / w256);
    programChunk.push_back(1e6 * p / double(size / 256));
    plainChunk.push_back(1e6 * w256 / double(size / 256));
    afterChunk.push_back(1e6 * after / double(size / 256));
    afterRatio.push_back(after / p);
  }
  std::printf("\nUSB: %zu KiB to the printer-class cutter, %d us a transfer (KiB/s)\n", size >> 10, options.latencyUs);
  std::printf("  program, 256-byte chunks:          %s\n", bench::Format(bench::Summarize(programRate), 1).c_str());
  std::printf("  plain libusb writer, 256 bytes:    %s\n", bench::Format(bench::Summarize(plain256), 1).c_str());
  std::printf("  plain libusb writer, 4096 bytes:   %s\n", bench::Format(bench::Summarize(plain4k), 1).c_str());
  std::printf("  program / plain 256:               %s\n", bench::Format(bench::Summarize(ratio), 3).c_str());
  std::printf("  plain 256 / plain 4096 (time):     %s\n", bench::Format(bench::Summarize(chunkCost), 3).c_str());
  std::printf("  per 256-byte chunk (us): program %s, plain %s\n",
              bench::Format(bench::Summarize(programChunk), 0).c_str(),
              bench::Format(bench::Summarize(plainChunk), 0).c_str());
  std::printf("  plain 256, next write after the event call returns: %s us a chunk; program / it: %s\n",
              bench::Format(bench::Summarize(afterChunk), 0).c_str(),
              bench::Format(bench::Summarize(afterRatio), 3).c_str());
  std::printf("  one emulated usbfs call (us, median of 200): %.0f\n", EmulatedIoctlMicroseconds(context));
  std::fflush(stdout);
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
    else {
      std::fprintf(stderr, "usage: transfer_bench [--runs N] [--only serial|usb] [--quick] [--latency-us N]\n");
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
    Program program;
    if (program.app().currentSerialPort != 0) Fail("the program did not find the emulated serial port");
    if (program.app().currentUSBDevice != 0) Fail("the program did not find the emulated cutter");
    if (options.only.empty() || options.only == "usb") BenchUsb(options, dir, program, context, cutter);
    if (options.only.empty() || options.only == "serial") BenchSerial(options, dir, program, port);
  }
  libusb_exit(context);
  std::string rm = std::string("rm -rf ") + dir;
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
