// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_send_call.h"

#include "JobInput.h"
#include "NetworkSend.h"
#include "TcpConnection.h"

#include <cstddef>
#include <span>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

std::string SendWithTheSendPrograms(const std::string& path, std::uint16_t port) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return "cannot open the job";
  send::JobInput job(file);
  const send::SendOutcome outcome =
      send::SendToNetworkCutter({"127.0.0.1", port, std::chrono::milliseconds(0)}, job, {});
  close(file);
  if (outcome.stage != send::SendOutcome::Stage::kDone) return outcome.reason.empty() ? "failed" : outcome.reason;
  return {};
}

std::string SendWithTheConnectionAlone(const std::string& path, std::uint16_t port) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return "cannot open the job";
  net::TcpConnection connection;
  const net::Pace pace;
  std::optional<net::Failure> failure = connection.Open("127.0.0.1", port, pace);
  std::vector<std::byte> chunk(256 * 1024);
  while (!failure) {
    const ssize_t got = read(file, chunk.data(), chunk.size());
    if (got <= 0) break;
    failure = connection.Send(std::span<const std::byte>(chunk.data(), size_t(got)), pace);
  }
  if (!failure) failure = connection.Finish(pace);
  close(file);
  return failure ? net::Describe(*failure) : std::string();
}
