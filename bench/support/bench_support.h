// SPDX-License-Identifier: GPL-3.0-or-later
// What the timing programs share: a clock, the summary of several runs, a
// model of a serial line that drains a pty at a byte rate, and the process's
// CPU time and memory.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d);

// Median and range of a set of runs.
struct Summary {
  double median = 0;
  double min = 0;
  double max = 0;
  std::size_t runs = 0;
};
Summary Summarize(std::vector<double> values);
// "12.34 (12.01-12.80, 5 runs)" with `digits` after the point.
std::string Format(const Summary& s, int digits = 2);

// The far end of a serial line: reads the pty master `fd` as a UART at
// `bytesPerSecond` would send it (10 bits a byte at 8N1). The line is modelled
// as free or busy: a byte read while the line is idle starts at once, and idle
// time is never banked, so the modelled line never goes faster than its rate.
// Reads are small (5 ms of line time), so the pty buffer in front of it
// drains as smoothly as a real port's would.
class LineModel {
 public:
  LineModel(int fd, double bytesPerSecond);
  ~LineModel();
  LineModel(const LineModel&) = delete;
  LineModel& operator=(const LineModel&) = delete;

  // Waits until `count` bytes have come through or `timeout` has passed.
  bool WaitFor(std::size_t count, Clock::duration timeout);
  std::vector<unsigned char> Received() const;
  // What tcdrain does on a UART: waits until nothing is left in the pty and
  // the last byte has left the line; false when `bound` passed first.
  bool WaitForDrain(Clock::duration bound) const;
  // When the last byte received so far has left the line (its stop bit).
  Clock::time_point LastByteSent() const;
  Clock::time_point FirstByteStarted() const;
  // How long the line stood idle between the first byte and the last.
  Clock::duration IdleTime() const;

 private:
  void Run();

  int fd_;
  double rate_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<unsigned char> received_;
  Clock::time_point free_{};   // the line is busy until then
  Clock::time_point first_{};  // the first byte started then
  Clock::duration idle_{};     // the line waited for bytes this long in all
  std::thread thread_;
};

// User plus system CPU time of the whole process (every thread), in seconds.
double ProcessCpuSeconds();
// User plus system CPU time of the calling thread, in seconds.
double ThreadCpuSeconds();
// Voluntary and involuntary context switches of the whole process.
long ContextSwitches();
// Peak and current resident set of this process in MiB (VmHWM, VmRSS).
double PeakRssMiB();
double CurrentRssMiB();
// The same peak of another process of this user; 0 once it has gone.
double PeakRssMiB(pid_t pid);

// A file of `size` bytes with every byte value, in a varied order so that a
// byte lost or doubled shows in a comparison.
std::string MakeJobFile(const std::string& dir, const std::string& name, std::size_t size);
std::vector<unsigned char> ReadWhole(const std::string& path);

}  // namespace bench
