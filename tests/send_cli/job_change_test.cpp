// SPDX-License-Identifier: GPL-3.0-or-later
// A job file that is cut short, grows or is written over while plotfeed-send
// or the backend sends it: the program stops, fails and says how much of it
// the device has, on a paced serial port and on a paced USB cutter.
#include "ByteCount.h"
#include "child_run.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

enum class Program { kSender, kBackend };
enum class Device { kSerial, kUsb };
enum class Change { kTruncate, kGrow, kRewrite };

Bytes Pattern(size_t size, unsigned seed) {
  Bytes job(size);
  for (size_t i = 0; i < size; ++i) job[i] = std::uint8_t(i * 7 + seed);
  return job;
}

// The job file, dated an hour back: a write to it later shows in its times
// however coarse the clock of the file system.
std::string WriteJob(const Bytes& job) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/j40k";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(job.data()), std::streamsize(job.size()));
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  utimensat(AT_FDCWD, path.c_str(), times, 0);
  return path;
}

void ChangeFile(const std::string& path, Change change, size_t size) {
  switch (change) {
    case Change::kTruncate:
      ASSERT_EQ(truncate(path.c_str(), 0), 0);  // : >j40k
      break;
    case Change::kGrow: {
      std::ofstream(path, std::ios::binary | std::ios::app) << std::string(1000, 'G');
      break;
    }
    case Change::kRewrite: {
      // The same size, other bytes, in place.
      const Bytes other = Pattern(size, 101);
      const int fd = open(path.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(pwrite(fd, other.data(), other.size(), 0), ssize_t(other.size()));
      close(fd);
      break;
    }
  }
}

bool IsPrefix(const Bytes& part, const Bytes& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

using ChangeCase = std::tuple<Program, Device, Change>;

class JobFileChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(JobFileChange, StopsAndFailsWithWhatTheDeviceHas) {
  const auto [program, device, change] = GetParam();
  // Serial: far more than a pty holds, so the sender is still reading the
  // file when nobody has read the line yet. USB: a cutter that takes a
  // write every 10 ms.
  const Bytes job = Pattern(device == Device::kSerial ? 512 * 1024 : 40000, 3);
  const std::string path = WriteJob(job);
  std::optional<support::EmulatedSerialPort> port;
  support::EmulatedUsb usb;
  support::EmulatedCutter* cutter = nullptr;
  if (device == Device::kSerial) {
    port.emplace(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  } else {
    cutter = &usb.Add(support::RolandCutter());
    cutter->SetLatency(10ms);
  }

  Bytes received;
  bool changed = false;
  std::optional<std::chrono::steady_clock::time_point> openedAt;
  support::ChildOptions options;
  options.onTurn = [&](pid_t) {
    if (changed) {
      if (port)
        for (unsigned char byte : port->ReceiveAvailable()) received.push_back(byte);
      return;
    }
    if (port) {
      // The line is read only after the change: until then the sender
      // fills the port and waits for room, part-way through the file.
      if (!openedAt && port->OpenCount() > 0) openedAt = std::chrono::steady_clock::now();
      changed = openedAt && std::chrono::steady_clock::now() - *openedAt > 300ms;
    } else {
      changed = cutter->Transfers().size() >= 8;
    }
    if (changed) ChangeFile(path, change, job.size());
  };

  std::vector<std::string> argv;
  if (program == Program::kSender) {
    argv = {PLOTFEED_SEND, "--quiet", device == Device::kSerial ? "ttyUSB0" : "usb:1-1", path};
  } else {
    argv = {PLOTFEED_BACKEND, "1", "user", "title", "1", "", path};
    options.environment.push_back(
        {"DEVICE_URI", device == Device::kSerial ? "plotfeed:/serial/ttyUSB0" : "plotfeed:/usb/0b75:0302/port/1-1"});
  }
  const support::ChildRun run = support::RunChild(argv, options);
  if (port)
    for (unsigned char byte : port->ReceiveAvailable()) received.push_back(byte);
  if (cutter) received = cutter->Bytes();

  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(changed) << "the file was never changed: " << run.err;
  EXPECT_LT(received.size(), job.size());
  EXPECT_TRUE(IsPrefix(received, job)) << "only the file's bytes as they were at the start went, in order";
  const std::string reason =
      " changed while it was being sent: the cutter has " + send::FormatBytes(received.size()) + " of it.";
  if (program == Program::kSender) {
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("plotfeed-send: File \xE2\x80\x9C" + path + "\xE2\x80\x9D" + reason), std::string::npos)
        << run.err;
  } else {
    // Part of it may be on the cutter: the queue stops (CUPS_BACKEND_STOP)
    // rather than send it again or go on to the next job.
    EXPECT_EQ(run.status, 4) << "a part-sent job is no success: " << run.err;
    EXPECT_NE(run.err.find("ERROR: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("The job" + reason), std::string::npos) << run.err;
  }
  if (cutter) {
    EXPECT_FALSE(cutter->Claimed());
  }
}

std::string CaseName(const testing::TestParamInfo<ChangeCase>& info) {
  const char* changes[] = {"Truncated", "Grown", "Rewritten"};
  return std::string(std::get<0>(info.param) == Program::kSender ? "Sender" : "Backend") +
         (std::get<1>(info.param) == Device::kSerial ? "Serial" : "Usb") + changes[int(std::get<2>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Cases, JobFileChange,
                         testing::Combine(testing::Values(Program::kSender, Program::kBackend),
                                          testing::Values(Device::kSerial, Device::kUsb),
                                          testing::Values(Change::kTruncate, Change::kGrow, Change::kRewrite)),
                         CaseName);

}  // namespace
