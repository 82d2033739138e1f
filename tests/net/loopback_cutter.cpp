// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback_cutter.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace nettest {
namespace {

using Clock = std::chrono::steady_clock;

// The longest the cutter waits for anything; a test that hangs ends here.
constexpr auto kLongestWait = 60s;

sockaddr_storage LoopbackAddress(const std::string& text, socklen_t& length) {
  sockaddr_storage storage{};
  if (text == "127.0.0.1") {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    v4->sin_family = AF_INET;
    inet_pton(AF_INET, text.c_str(), &v4->sin_addr);
    length = sizeof *v4;
  } else if (text == "::1") {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    v6->sin6_family = AF_INET6;
    inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr);
    length = sizeof *v6;
  } else {
    throw std::invalid_argument("the test cutter listens on loopback only");
  }
  return storage;
}

}  // namespace

LoopbackCutter::LoopbackCutter(CutterBehaviour behaviour, const std::string& address)
    : behaviour_(behaviour), address_(address) {
  socklen_t length = 0;
  sockaddr_storage storage = LoopbackAddress(address, length);
  listener_ = socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  if (behaviour_.receiveBuffer > 0)
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &behaviour_.receiveBuffer, sizeof behaviour_.receiveBuffer);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&storage), length) != 0 || listen(listener_, 1) != 0)
    throw std::runtime_error(std::string("bind: ") + std::strerror(errno));
  getsockname(listener_, reinterpret_cast<sockaddr*>(&storage), &length);
  port_ = ntohs(storage.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&storage)->sin_port
                                             : reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  thread_ = std::thread([this] { Serve(); });
}

LoopbackCutter::~LoopbackCutter() {
  (void)!write(stopPipe_[1], "x", 1);
  thread_.join();
  close(listener_);
  close(stopPipe_[0]);
  close(stopPipe_[1]);
}

std::string LoopbackCutter::Uri() const {
  const std::string host = address_ == "::1" ? "[::1]" : address_;
  return "socket://" + host + ":" + std::to_string(port_);
}

bool LoopbackCutter::WaitUntilEnded(std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  while (!ended_ && Clock::now() < until) std::this_thread::sleep_for(5ms);
  return ended_;
}

Bytes LoopbackCutter::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::size_t LoopbackCutter::ReceivedCount() const {
  std::lock_guard lock(mutex_);
  return received_.size();
}

Clock::time_point LoopbackCutter::EndedAt() const {
  std::lock_guard lock(mutex_);
  return endedAt_;
}

Clock::time_point LoopbackCutter::LastByteAt() const {
  std::lock_guard lock(mutex_);
  return lastByteAt_;
}

void LoopbackCutter::Take(const std::uint8_t* data, std::size_t count) {
  std::lock_guard lock(mutex_);
  received_.insert(received_.end(), data, data + count);
  lastByteAt_ = Clock::now();
}

void LoopbackCutter::Serve() {
  const auto giveUpAt = Clock::now() + kLongestWait;
  // Waits for `fd` to be readable, at most `ms`; false when the test ends
  // the cutter or the longest wait has passed.
  const auto wait = [&](int fd, int ms) {
    pollfd ready[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
      if (Clock::now() >= giveUpAt) return false;
      const int count = poll(ready, 2, ms);
      if (count < 0 && errno == EINTR) continue;
      return count >= 0 && !(ready[1].revents & POLLIN);
    }
  };
  const auto stopped = [&] {
    pollfd stop{stopPipe_[0], POLLIN, 0};
    return poll(&stop, 1, 0) > 0;
  };

  int connection = -1;
  while (connection < 0) {
    if (!wait(listener_, 100)) return;
    connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  }
  accepted_ = true;

  std::vector<std::uint8_t> buffer(256 * 1024);
  std::size_t sinceStart = 0;
  std::size_t sincePause = 0;
  const auto started = Clock::now();
  bool done = false;
  while (!done) {
    if (behaviour_.kind == CutterBehaviour::Kind::kSilent) {
      // Never reads; ends only when the sender resets or the test ends.
      pollfd ready[2] = {{connection, POLLRDHUP, 0}, {stopPipe_[0], POLLIN, 0}};
      if (poll(ready, 2, 100) < 0 || stopped() || Clock::now() >= giveUpAt) break;
      if (ready[0].revents & (POLLERR | POLLHUP | POLLRDHUP)) {
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(connection, SOL_SOCKET, SO_ERROR, &error, &length);
        sawReset_ = error == ECONNRESET || (ready[0].revents & POLLERR);
        sawEnd_ = !sawReset_;
        break;
      }
      continue;
    }
    if (behaviour_.kind == CutterBehaviour::Kind::kChattering) (void)!send(connection, "STATUS\r\n", 8, MSG_NOSIGNAL);
    if (!wait(connection, 20)) break;
    std::size_t want = buffer.size();
    if (behaviour_.kind == CutterBehaviour::Kind::kResetAfter) want = std::min(want, behaviour_.bytes - sinceStart);
    if (behaviour_.kind == CutterBehaviour::Kind::kPausing) want = std::min(want, behaviour_.bytes - sincePause);
    if (behaviour_.kind == CutterBehaviour::Kind::kLineSpeed) {
      // Takes what the rate allows by now, as a line would.
      const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
      const auto allowed = std::uint64_t(seconds * double(behaviour_.bytesPerSecond)) + 1;
      if (allowed <= sinceStart) {
        std::this_thread::sleep_for(1ms);
        continue;
      }
      want = std::min<std::size_t>(want, allowed - sinceStart);
    }
    const ssize_t got = recv(connection, buffer.data(), want, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) {
      sawReset_ = got < 0 && errno == ECONNRESET;
      sawEnd_ = got == 0;
      break;
    }
    Take(buffer.data(), std::size_t(got));
    sinceStart += std::size_t(got);
    if (behaviour_.kind == CutterBehaviour::Kind::kResetAfter && sinceStart >= behaviour_.bytes) {
      const linger now{1, 0};
      setsockopt(connection, SOL_SOCKET, SO_LINGER, &now, sizeof now);
      done = true;
    }
    sincePause += std::size_t(got);
    if (behaviour_.kind == CutterBehaviour::Kind::kPausing && sincePause >= behaviour_.bytes) {
      sincePause = 0;
      pollfd stop{stopPipe_[0], POLLIN, 0};
      if (poll(&stop, 1, int(behaviour_.pause.count())) != 0) break;
    }
  }
  close(connection);
  {
    std::lock_guard lock(mutex_);
    endedAt_ = Clock::now();
  }
  ended_ = true;
}

RefusingPort::RefusingPort() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0)
    throw std::runtime_error(std::string("bind: ") + std::strerror(errno));
  getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { close(fd_); }

Bytes JobPattern(std::size_t size) {
  Bytes job(size);
  for (std::size_t i = 0; i < size; ++i) job[i] = std::uint8_t((i * 131 + i / 251) & 0xFF);
  return job;
}

}  // namespace nettest
