// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_send_call.h"

#include "JobInput.h"
#include "NetworkSend.h"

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
