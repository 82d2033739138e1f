// SPDX-License-Identifier: GPL-3.0-or-later
// A network cutter for the tests: a listener on a loopback address (127.0.0.1
// or ::1 only) that takes one connection and behaves as told, in a thread of
// its own; every wait in it is bounded.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// A job of `size` bytes for a loopback cutter: every byte value, in an
// order in which a byte lost, doubled or moved shows.
Bytes JobPattern(std::size_t size);

struct CutterBehaviour {
  enum class Kind {
    kReadAll,     // reads until the sender's end, then closes
    kResetAfter,  // reads `bytes`, then breaks the connection off (a reset)
    kSilent,      // accepts and never reads
    kPausing,     // reads `bytes` at a time with `pause` between, its window shut meanwhile
    kChattering,  // reads everything and sends status bytes back all the while
    kLineSpeed,   // reads at `bytesPerSecond`
  };
  Kind kind = Kind::kReadAll;
  std::size_t bytes = 0;
  std::chrono::milliseconds pause{0};
  std::uint64_t bytesPerSecond = 0;
  // The receive buffer asked for before listening (0: the system's), so that
  // a cutter that does not read shuts its window soon.
  int receiveBuffer = 0;
};

class LoopbackCutter {
 public:
  // `address` is "127.0.0.1" or "::1"; the port is chosen by the system.
  explicit LoopbackCutter(CutterBehaviour behaviour, const std::string& address = "127.0.0.1");
  ~LoopbackCutter();
  LoopbackCutter(const LoopbackCutter&) = delete;
  LoopbackCutter& operator=(const LoopbackCutter&) = delete;

  std::uint16_t Port() const { return port_; }
  // socket://127.0.0.1:PORT or socket://[::1]:PORT
  std::string Uri() const;

  // Waits (at most `limit`) until the connection has ended; true when it did.
  bool WaitUntilEnded(std::chrono::milliseconds limit = 30s);
  // What arrived, a copy.
  Bytes Received() const;
  std::size_t ReceivedCount() const;
  // True when the sender ended the connection with a reset rather than its end.
  bool SawReset() const { return sawReset_; }
  // True when the sender ended its side (an orderly end).
  bool SawEnd() const { return sawEnd_; }
  // When the connection ended, and when the last byte arrived.
  std::chrono::steady_clock::time_point EndedAt() const;
  std::chrono::steady_clock::time_point LastByteAt() const;
  bool Accepted() const { return accepted_; }

 private:
  void Serve();
  void Take(const std::uint8_t* data, std::size_t count);

  CutterBehaviour behaviour_;
  std::string address_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  Bytes received_;
  std::chrono::steady_clock::time_point lastByteAt_{};
  std::chrono::steady_clock::time_point endedAt_{};
  std::atomic<bool> accepted_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> sawReset_{false};
  std::atomic<bool> sawEnd_{false};
};

// A port on 127.0.0.1 where nothing listens, held for the object's life: a
// socket bound to it and not listening, so that a connection is refused and
// no other test can take the port meanwhile.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace nettest
