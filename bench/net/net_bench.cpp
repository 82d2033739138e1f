// SPDX-License-Identifier: GPL-3.0-or-later
// The network cutter's send, on loopback only:
//   throughput: SendToNetworkCutter (what the three send programs call) and
//               the real plotfeed-send binary, beside a plain loop of
//               blocking read() and send() of 64 KiB and of 256 KiB chunks
//               (the network job's own size), and the connection alone
//               (plain read() into net::TcpConnection), each to
//               a reader thread that takes what comes as fast as it can; the
//               time from the call (or the spawn) to the reader's last byte;
//   the end:    the time from the last byte the cutter reads to the exit of
//               plotfeed-send, with a cutter reading at line speed (10 Mbit/s
//               Ethernet, 1.25 MB/s): what the wait for the acknowledgement
//               of every byte costs.
// Options: --runs N (default 5), --size-mib N (the throughput job, default 256).
#include "network_send_call.h"
#include "bench_support.h"
#include "child_run.h"
#include "loopback_cutter.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using bench::Clock;
using namespace std::chrono_literals;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "net_bench: %s\n", what.c_str());
  std::exit(1);
}

// A loopback listener whose one connection is read as fast as it comes;
// counts the bytes and notes when the last one came. (That every byte
// arrives unchanged is the tests' to show.)
class FastReader {
 public:
  FastReader() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 1) != 0)
      Fail("cannot listen on 127.0.0.1");
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~FastReader() {
    Join();
    close(listener_);
  }
  std::uint16_t Port() const { return port_; }
  // Waits for the end of the connection (bounded by the caller's job size).
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::uint64_t count = 0;
  Clock::time_point last{};

 private:
  void Run() {
    pollfd ready{listener_, POLLIN, 0};
    if (poll(&ready, 1, 60000) <= 0) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    timeval bound{60, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
      const ssize_t got = recv(connection, buffer.data(), buffer.size(), 0);
      if (got <= 0) break;
      count += std::uint64_t(got);
      last = Clock::now();
    }
    close(connection);
  }
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// The plain loop: blocking connect, read() and send() of `chunkSize` chunks,
// close.
void PlainSend(const std::string& path, std::uint16_t port, size_t chunkSize) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("plain connect failed");
  std::vector<unsigned char> chunk(chunkSize);
  for (;;) {
    const ssize_t got = read(file, chunk.data(), chunk.size());
    if (got <= 0) break;
    ssize_t offset = 0;
    while (offset < got) {
      const ssize_t put = send(fd, chunk.data() + offset, size_t(got - offset), MSG_NOSIGNAL);
      if (put <= 0) Fail("plain send failed");
      offset += put;
    }
  }
  close(fd);
  close(file);
}

// Spawns plotfeed-send for the job; returns when it has exited, with the
// time of its exit as this process saw it: a poll() on its pidfd, which
// wakes at the exit (a waitpid loop would add its own sleep to the figure).
Clock::time_point RunBinary(const std::string& uri, const std::string& path) {
  const char* argv[] = {PLOTFEED_SEND, "--quiet", uri.c_str(), path.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, PLOTFEED_SEND, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    Fail("cannot start plotfeed-send");
  const int pidfd = int(syscall(SYS_pidfd_open, child, 0));
  if (pidfd >= 0) {
    pollfd exited{pidfd, POLLIN, 0};
    poll(&exited, 1, 120000);
    close(pidfd);
  }
  const auto exited = Clock::now();
  const std::optional<int> status = support::WaitForChild(child, 120s);
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) Fail("plotfeed-send failed");
  return exited;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int sizeMib = 256;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--size-mib" && i + 1 < argc) {
      sizeMib = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: net_bench [--runs N] [--size-mib N]\n");
      return 2;
    }
  }
  std::printf("build type: %s\n", PLOTFEED_BUILD_TYPE);
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/plotfeed-net-bench.job";
  {
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char((i * 2654435761u) >> 13);
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < sizeMib; ++i) out.write(chunk.data(), std::streamsize(chunk.size()));
  }
  const std::uint64_t size = std::uint64_t(sizeMib) << 20;

  // Throughput, the four senders in turn within each round; each ratio is
  // of one round's runs, taken back to back.
  constexpr int kSenders = 5;
  std::vector<double> rates[kSenders], ours64, ours256, binary64, binary256, alone256;
  // The sending thread's CPU time a GiB, for the senders that run in this
  // thread: less moved by the machine's load than the rates are.
  std::vector<double> cpu[kSenders];
  for (int run = 0; run < runs; ++run) {
    double rate[kSenders] = {};
    // The order turns from round to round, so that no sender always runs
    // first (or after the same one) on a busy machine.
    for (int step = 0; step < kSenders; ++step) {
      const int which = (step + run) % kSenders;
      FastReader reader;
      const double cpuBefore = bench::ThreadCpuSeconds();
      const auto started = Clock::now();
      if (which == 0) PlainSend(path, reader.Port(), 64 * 1024);
      if (which == 1) PlainSend(path, reader.Port(), 256 * 1024);
      if (which == 2) {
        const std::string failure = SendWithTheSendPrograms(path, reader.Port());
        if (!failure.empty()) Fail("the send failed: " + failure);
      }
      if (which == 3) RunBinary("socket://127.0.0.1:" + std::to_string(reader.Port()), path);
      if (which == 4) {
        const std::string failure = SendWithTheConnectionAlone(path, reader.Port());
        if (!failure.empty()) Fail("the connection alone failed: " + failure);
      }
      const double cpuUsed = bench::ThreadCpuSeconds() - cpuBefore;
      if (which != 3) cpu[which].push_back(cpuUsed / (double(size) / (1 << 30)));
      reader.Join();
      if (reader.count != size) Fail("the reader got " + std::to_string(reader.count) + " bytes");
      rate[which] = double(size) / (1 << 20) / bench::Seconds(reader.last - started);
    }
    for (int which = 0; which < kSenders; ++which) rates[which].push_back(rate[which]);
    ours64.push_back(100.0 * rate[2] / rate[0]);
    ours256.push_back(100.0 * rate[2] / rate[1]);
    binary64.push_back(100.0 * rate[3] / rate[0]);
    binary256.push_back(100.0 * rate[3] / rate[1]);
    alone256.push_back(100.0 * rate[4] / rate[1]);
  }
  std::printf("throughput, %d MiB job to a loopback reader, MiB/s (median, range, runs):\n", sizeMib);
  std::printf("  plain send() loop, 64 KiB:    %s\n", bench::Format(bench::Summarize(rates[0]), 0).c_str());
  std::printf("  plain send() loop, 256 KiB:   %s\n", bench::Format(bench::Summarize(rates[1]), 0).c_str());
  std::printf("  SendToNetworkCutter:          %s\n", bench::Format(bench::Summarize(rates[2]), 0).c_str());
  std::printf("  plotfeed-send, spawn to end:  %s\n", bench::Format(bench::Summarize(rates[3]), 0).c_str());
  std::printf("  TcpConnection alone, 256 KiB: %s\n", bench::Format(bench::Summarize(rates[4]), 0).c_str());
  std::printf("  SendToNetworkCutter / plain, its round's: %s %% (64 KiB), %s %% (256 KiB); target >= 95 %%\n",
              bench::Format(bench::Summarize(ours64), 1).c_str(), bench::Format(bench::Summarize(ours256), 1).c_str());
  std::printf("  plotfeed-send / plain, its round's:       %s %% (64 KiB), %s %% (256 KiB)\n",
              bench::Format(bench::Summarize(binary64), 1).c_str(),
              bench::Format(bench::Summarize(binary256), 1).c_str());
  std::printf("  TcpConnection alone / plain 256 KiB:      %s %%\n",
              bench::Format(bench::Summarize(alone256), 1).c_str());
  std::printf("the sending thread's CPU time, s a GiB (median, range, runs):\n");
  const char* names[kSenders] = {"plain send() loop, 64 KiB", "plain send() loop, 256 KiB", "SendToNetworkCutter", "",
                                 "TcpConnection alone, 256 KiB"};
  for (int which = 0; which < kSenders; ++which)
    if (!cpu[which].empty())
      std::printf("  %-29s %s\n", (std::string(names[which]) + ":").c_str(),
                  bench::Format(bench::Summarize(cpu[which]), 3).c_str());

  // The end: a 3 MB job at 1.25 MB/s.
  const std::string small = std::string(tmp ? tmp : "/tmp") + "/plotfeed-net-bench-3mb.job";
  {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(3 * 1000 * 1000);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream out(small, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  std::vector<double> endMs, totalS;
  for (int run = 0; run < runs; ++run) {
    nettest::LoopbackCutter cutter({.kind = nettest::CutterBehaviour::Kind::kLineSpeed, .bytesPerSecond = 1250000});
    const auto started = Clock::now();
    const auto exited = RunBinary(cutter.Uri(), small);
    if (!cutter.WaitUntilEnded(10s) || cutter.ReceivedCount() != 3 * 1000 * 1000) Fail("the line-speed job failed");
    endMs.push_back(1000.0 * bench::Seconds(exited - cutter.LastByteAt()));
    totalS.push_back(bench::Seconds(exited - started));
  }
  std::printf("the end, 3 MB job, cutter reading at 1.25 MB/s (median, range, runs):\n");
  std::printf("  last byte read to plotfeed-send's exit: %s ms\n", bench::Format(bench::Summarize(endMs), 1).c_str());
  std::printf("  spawn to exit:                          %s s (ideal 2.40 s)\n",
              bench::Format(bench::Summarize(totalS), 2).c_str());
  std::remove(path.c_str());
  std::remove(small.c_str());
  return 0;
}
