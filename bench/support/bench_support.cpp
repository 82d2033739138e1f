// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_support.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bench {

// Supplies timing programs with run statistics, CPU and memory figures, job files and a paced
// reader of a pty. LineModel does the pacing: its thread takes small reads from the descriptor and
// books each on a modelled line by moving free_ forward, while callers read the results under the
// same mutex_. The CPU and context-switch figures are running totals, so a caller subtracts an
// earlier reading from a later one.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Sorts its own copy. No values give all zeros, which also keeps the even case from indexing
// before the start; 4, 1, 3, 2 give a median of (2 + 3) / 2 = 2.5.
Summary Summarize(std::vector<double> values) {
  Summary s;
  s.runs = values.size();
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.min = values.front();
  s.max = values.back();
  return s;
}

std::string Format(const Summary& s, int digits) {
  char text[128];
  std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f, %zu runs)", digits, s.median, digits, s.min, digits, s.max,
                s.runs);
  return text;
}

// thread_ is declared last in the class, so every member Run touches is already initialised when
// the thread starts.
LineModel::LineModel(int fd, double bytesPerSecond) : fd_(fd), rate_(bytesPerSecond), thread_([this] { Run(); }) {}

// The join must come before the members go. Run looks at stop_ once a turn, so it may first finish
// a sleep or a 20 ms poll.
LineModel::~LineModel() {
  stop_ = true;
  thread_.join();
}

void LineModel::Run() {
  // At 11520 bytes per second this is 57 bytes, just under 5 ms; the floor of 1 keeps a rate below
  // 200 from giving reads of nothing.
  const std::size_t quantum = std::max<std::size_t>(1, std::size_t(rate_ / 200));
  std::vector<unsigned char> buffer(quantum);
  bool leftOver = false;
  while (!stop_) {
    Clock::time_point free;
    {
      std::lock_guard lock(mutex_);
      free = free_;
    }
    if (Clock::now() < free) std::this_thread::sleep_until(free);
    // Bytes already waiting when the line came free follow the last ones
    // without a gap, as from a UART's FIFO; bytes that come later start when
    // they come. Bytes left in the pty after the last read were waiting
    // before the line came free, however late this thread wakes; others
    // found waiting count as waiting only within 1 ms of it.
    pollfd p{fd_, POLLIN, 0};
    const bool waiting = poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    if (!waiting && poll(&p, 1, 20) <= 0) continue;
    if (!(p.revents & POLLIN)) {
      // No writer has the slave open: the master reports a hang-up at once.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    const ssize_t n = read(fd_, buffer.data(), buffer.size());
    if (n <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    // leftOver still holds the previous turn's answer here, so it must be used before the ioctl
    // below renews it for the next turn.
    const bool backToBack = leftOver || (waiting && now - free_ < std::chrono::milliseconds(1));
    int remaining = 0;
    leftOver = ioctl(fd_, FIONREAD, &remaining) == 0 && remaining > 0;
    // Starting at free_ although now is later keeps this thread's wake-up delay out of the idle
    // time. For example, 57 bytes started at 0 ms at 11520 bytes per second set free_ to 4.95 ms;
    // a byte read at 10 ms then adds 5.05 ms of idle time.
    const auto start = backToBack ? free_ : std::max(now, free_);
    if (received_.empty()) first_ = start;
    if (start > free_ && !received_.empty()) idle_ += start - free_;
    free_ = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(n) / rate_));
    received_.insert(received_.end(), buffer.begin(), buffer.begin() + n);
    arrived_.notify_all();
  }
}

// Counts from construction, since received_ is never cleared. The timeout bounds only the arrival
// of the bytes; the sleep until they have left the line comes on top, without the lock so that Run
// can go on.
bool LineModel::WaitFor(std::size_t count, Clock::duration timeout) {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_for(lock, timeout, [&] { return received_.size() >= count; })) return false;
  // The last read is on the line until free_.
  const auto free = free_;
  lock.unlock();
  std::this_thread::sleep_until(free);
  return true;
}

bool LineModel::WaitForDrain(Clock::duration bound) const {
  const auto deadline = Clock::now() + bound;
  while (Clock::now() < deadline) {
    pollfd p{fd_, POLLIN, 0};
    const bool pending = poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    Clock::time_point free;
    {
      std::lock_guard lock(mutex_);
      free = free_;
    }
    if (!pending && Clock::now() >= free) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

std::vector<unsigned char> LineModel::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

Clock::time_point LineModel::FirstByteStarted() const {
  std::lock_guard lock(mutex_);
  return first_;
}

Clock::duration LineModel::IdleTime() const {
  std::lock_guard lock(mutex_);
  return idle_;
}

Clock::time_point LineModel::LastByteSent() const {
  std::lock_guard lock(mutex_);
  return free_;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThreadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long ContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

namespace {

// The colon in the key keeps a longer field name with the same beginning from matching. stod skips
// the blanks and stops before the unit. A status file that cannot be opened gives 0.
double StatusKiB(const std::string& process, const char* field) {
  std::ifstream status("/proc/" + process + "/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size()));
  }
  return 0;
}

}  // namespace

double PeakRssMiB() { return StatusKiB("self", "VmHWM") / 1024; }
double CurrentRssMiB() { return StatusKiB("self", "VmRSS") / 1024; }
double PeakRssMiB(pid_t pid) { return StatusKiB(std::to_string(pid), "VmHWM") / 1024; }

std::string MakeJobFile(const std::string& dir, const std::string& name, std::size_t size) {
  const std::string path = dir + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> block(1 << 16);
  // x runs on from block to block, so the blocks differ, and its fixed start gives the same bytes
  // for a given size each time. A size of 100000 is written as 65536 and then 34464 bytes.
  std::uint32_t x = 2463534242u;  // xorshift: cheap and never constant
  for (std::size_t done = 0; done < size;) {
    const std::size_t n = std::min(block.size(), size - done);
    for (std::size_t i = 0; i < n; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      block[i] = char(x);
    }
    out.write(block.data(), std::streamsize(n));
    done += n;
  }
  return path;
}

std::vector<unsigned char> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace bench
