// SPDX-License-Identifier: GPL-3.0-or-later
#include "TcpConnection.h"

#include "Lookup.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace net {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A cancel is seen within this; a signal ends a slice at once.
constexpr milliseconds kSlice(20);
// While the end is awaited nothing wakes poll() when an acknowledgement
// comes, so the queue is looked at on a timer: quickly at first, less often
// while the cutter takes nothing.
constexpr milliseconds kFirstDrainLook(1);
constexpr milliseconds kLongestDrainLook(50);

int Remaining(Clock::time_point until, milliseconds longest) {
  const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
  return int(std::clamp(left, milliseconds(0), longest).count());
}

}  // namespace

TcpConnection::~TcpConnection() { Abort(); }

TcpConnection::TcpConnection(TcpConnection&& other) noexcept { *this = std::move(other); }

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
  if (this != &other) {
    Abort();
    fd_ = std::exchange(other.fd_, -1);
    peer_ = std::move(other.peer_);
    written_ = other.written_;
    acknowledged_ = other.acknowledged_;
    shut_ = other.shut_;
    peerEnded_ = other.peerEnded_;
  }
  return *this;
}

void TcpConnection::Abort() {
  if (fd_ < 0) return;
  // A zero linger time makes the close a reset.
  const linger now{1, 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  close(fd_);
  fd_ = -1;
}

Failure TcpConnection::Fail(Step step, int error) {
  Failure failure = FailureFromErrno(step, error, peer_);
  failure.acknowledged = acknowledged_;
  Abort();
  return failure;
}

int TcpConnection::PendingError(int fallback) const {
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error == 0) return fallback;
  return error;
}

std::uint64_t TcpConnection::Sample() {
  int queued = 0;
  if (fd_ < 0 || ioctl(fd_, SIOCOUTQ, &queued) != 0 || queued < 0) return acknowledged_;
  // Once the sending side is shut the end (FIN) takes one place in the
  // sequence and is counted among the unacknowledged until the cutter
  // confirms it.
  std::uint64_t pending = std::uint64_t(queued);
  if (shut_ && pending > 0) --pending;
  const std::uint64_t acknowledged = written_ > pending ? written_ - pending : 0;
  acknowledged_ = std::max(acknowledged_, acknowledged);
  return acknowledged_;
}

void TcpConnection::DropIncoming() {
  std::byte sink[4096];
  for (;;) {
    const ssize_t got = recv(fd_, sink, sizeof sink, MSG_DONTWAIT);
    if (got > 0) continue;
    if (got == 0) peerEnded_ = true;
    return;  // nothing more now, or an error that the next send or poll reports
  }
}

std::optional<Failure> TcpConnection::Open(const std::string& host, std::uint16_t port, const Pace& pace) {
  std::vector<Address> addresses;
  if (auto failure = LookUp(host, port, pace, addresses)) return failure;
  std::optional<Failure> last;
  for (const Address& address : addresses) {
    last = Connect(address, pace);
    if (!last || last->problem == Problem::kCancelled) return last;
  }
  return last;
}

std::optional<Failure> TcpConnection::Connect(const Address& address, const Pace& pace) {
  Abort();
  written_ = acknowledged_ = 0;
  shut_ = peerEnded_ = false;
  peer_ = address.Text();
  fd_ = socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd_ < 0) return Fail(Step::kConnect, errno);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0) return std::nullopt;
  if (errno != EINPROGRESS) return Fail(Step::kConnect, errno);

  const auto giveUpAt = Clock::now() + pace.Silence();
  for (;;) {
    if (pace.Cancelled()) {
      Abort();
      return Cancelled(Step::kConnect);
    }
    pollfd ready{fd_, POLLOUT, 0};
    const int count = poll(&ready, 1, Remaining(giveUpAt, kSlice));
    if (count < 0 && errno != EINTR) return Fail(Step::kConnect, errno);
    if (count > 0) {
      const int error = PendingError(0);
      if (error != 0) return Fail(Step::kConnect, error);
      return std::nullopt;
    }
    if (Clock::now() >= giveUpAt) {
      Failure failure = FailureFromErrno(Step::kConnect, ETIMEDOUT, peer_);
      failure.problem = Problem::kSilent;
      Abort();
      return failure;
    }
    pace.Waiting();
  }
}

std::optional<Failure> TcpConnection::Send(std::span<const std::byte> bytes, const Pace& pace) {
  if (fd_ < 0) return FailureFromErrno(Step::kSend, EBADF, peer_);
  auto lastProgress = Clock::now();
  while (!bytes.empty()) {
    if (pace.Cancelled()) {
      Sample();
      Abort();
      Failure failure = Cancelled(Step::kSend);
      failure.acknowledged = acknowledged_;
      return failure;
    }
    const ssize_t put = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      written_ += std::uint64_t(put);
      bytes = bytes.subspan(size_t(put));
      lastProgress = Clock::now();
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Fail(Step::kSend, errno);

    // The kernel's buffer is full: the cutter has not taken enough yet.
    const std::uint64_t before = acknowledged_;
    if (Sample() != before) lastProgress = Clock::now();
    if (Clock::now() - lastProgress >= pace.Silence()) return Fail(Step::kSend, ETIMEDOUT);
    pace.Waiting();
    pollfd ready{fd_, short(POLLOUT | (peerEnded_ ? 0 : POLLIN)), 0};
    const int count = poll(&ready, 1, Remaining(lastProgress + pace.Silence(), kSlice));
    if (count < 0 && errno != EINTR) return Fail(Step::kSend, errno);
    if (count > 0 && (ready.revents & POLLERR)) return Fail(Step::kSend, PendingError(ECONNRESET));
    if (count > 0 && (ready.revents & POLLIN)) DropIncoming();
  }
  Sample();
  return std::nullopt;
}

std::optional<Failure> TcpConnection::Finish(const Pace& pace) {
  if (fd_ < 0) return FailureFromErrno(Step::kFinish, EBADF, peer_);
  if (shutdown(fd_, SHUT_WR) != 0) return Fail(Step::kFinish, PendingError(errno));
  shut_ = true;
  auto lastProgress = Clock::now();
  milliseconds look = kFirstDrainLook;
  for (;;) {
    int queued = 0;
    if (ioctl(fd_, SIOCOUTQ, &queued) != 0) return Fail(Step::kFinish, errno);
    const std::uint64_t before = acknowledged_;
    Sample();
    if (queued == 0) break;
    if (acknowledged_ != before) {
      lastProgress = Clock::now();
      look = kFirstDrainLook;
    }
    if (pace.Cancelled()) {
      Abort();
      Failure failure = Cancelled(Step::kFinish);
      failure.acknowledged = acknowledged_;
      return failure;
    }
    if (Clock::now() - lastProgress >= pace.Silence()) return Fail(Step::kFinish, ETIMEDOUT);
    pace.Waiting();
    // A reset or the cutter's data wakes the poll; an acknowledgement does
    // not, hence the short looks. Once both sides have ended, poll() reports
    // a hang-up at once however much is unacknowledged: then only an error
    // counts, and the look is a plain wait.
    pollfd ready{fd_, short(peerEnded_ ? 0 : POLLIN), 0};
    const int count = poll(&ready, 1, Remaining(lastProgress + pace.Silence(), look));
    if (count < 0 && errno != EINTR) return Fail(Step::kFinish, errno);
    if (count > 0 && (ready.revents & POLLERR)) return Fail(Step::kFinish, PendingError(ECONNRESET));
    if (count > 0 && (ready.revents & POLLIN)) DropIncoming();
    if (count > 0 && peerEnded_ && !(ready.revents & POLLIN))
      poll(nullptr, 0, Remaining(lastProgress + pace.Silence(), look));
    look = std::min(look * 2, kLongestDrainLook);
  }
  // Everything is acknowledged, the end too: a plain close.
  close(fd_);
  fd_ = -1;
  return std::nullopt;
}

}  // namespace net
