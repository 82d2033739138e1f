// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lookup.h"

#include "HostText.h"

#include <arpa/inet.h>

#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

namespace net {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSlice = std::chrono::milliseconds(20);

// One background lookup. The C library's worker thread writes into it until
// the lookup is done or cancelled; a lookup that cannot be cancelled any
// more is left to finish on its own, and this memory with it.
struct Request {
  std::string host;
  std::string service;
  addrinfo hints{};
  gaicb block{};
  ~Request() {
    if (block.ar_result) freeaddrinfo(block.ar_result);
  }
};

}  // namespace

std::string Address::Text() const {
  char host[NI_MAXHOST] = "";
  char service[NI_MAXSERV] = "";
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&storage), length, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return "an unprintable address";
  return std::string(host) + " port " + service;
}

bool IsIpv6Address(const std::string& text) {
  in6_addr address{};
  return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

bool IsReservedInvalidName(std::string_view host) {
  std::string name(host);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  while (!name.empty() && name.back() == '.') name.pop_back();
  constexpr std::string_view kInvalid = "invalid";
  if (name == kInvalid) return true;
  return name.size() > kInvalid.size() && name.ends_with(kInvalid) && name[name.size() - kInvalid.size() - 1] == '.';
}

std::optional<Failure> LookUp(const std::string& host, std::uint16_t port, const Pace& pace,
                              std::vector<Address>& addresses) {
  addresses.clear();
  if (IsReservedInvalidName(host)) return FailureFromLookup(EAI_NONAME, 0, host);

  auto request = std::make_unique<Request>();
  request->host = host;
  request->service = std::to_string(port);
  request->hints.ai_socktype = SOCK_STREAM;
  request->hints.ai_protocol = IPPROTO_TCP;
  // No AI_ADDRCONFIG: it would refuse ::1 on a machine whose only IPv6
  // address is the loopback one.
  request->hints.ai_flags = AI_NUMERICSERV;
  request->block.ar_name = request->host.c_str();
  request->block.ar_service = request->service.c_str();
  request->block.ar_request = &request->hints;
  gaicb* list[] = {&request->block};
  if (const int started = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr); started != 0)
    return FailureFromLookup(started, errno, host);

  const auto giveUpAt = Clock::now() + pace.Silence();
  int status = EAI_INPROGRESS;
  for (;;) {
    status = gai_error(&request->block);
    if (status != EAI_INPROGRESS) break;
    const bool cancelled = pace.Cancelled();
    if (cancelled || Clock::now() >= giveUpAt) {
      if (gai_cancel(&request->block) == EAI_NOTCANCELED) {
        // Still running in the worker thread, which writes into the request
        // when it ends: it must outlive this call.
        (void)request.release();
      }
      if (cancelled) return Cancelled(Step::kLookup);
      return FailureFromLookup(EAI_AGAIN, 0, host);
    }
    pace.Waiting();
    timespec slice{0, std::chrono::nanoseconds(kSlice).count()};
    gai_suspend(list, 1, &slice);  // ends early on the answer or a signal
  }
  if (status != 0) return FailureFromLookup(status, errno, host);

  for (const addrinfo* info = request->block.ar_result; info; info = info->ai_next) {
    if ((info->ai_family != AF_INET && info->ai_family != AF_INET6) || info->ai_addrlen > sizeof(sockaddr_storage))
      continue;
    Address address;
    std::memcpy(&address.storage, info->ai_addr, info->ai_addrlen);
    address.length = info->ai_addrlen;
    address.family = info->ai_family;
    addresses.push_back(address);
  }
  if (addresses.empty()) return FailureFromLookup(EAI_NONAME, 0, host);
  return std::nullopt;
}

}  // namespace net
