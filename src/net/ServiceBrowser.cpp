// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServiceBrowser.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/simple-watch.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

struct Browse {
  std::vector<AnnouncedCutter> found;
  int resolving = 0;
  bool allForNow = false;
  bool failed = false;
};

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* object) const {
    if (object) Free(object);
  }
};

void FreeBrowser(AvahiServiceBrowser* browser) { avahi_service_browser_free(browser); }

std::string TextValue(AvahiStringList* text, const char* key) {
  AvahiStringList* pair = avahi_string_list_find(text, key);
  if (!pair) return {};
  char* name = nullptr;
  char* value = nullptr;
  std::string result;
  if (avahi_string_list_get_pair(pair, &name, &value, nullptr) == 0 && value) result = value;
  avahi_free(name);
  avahi_free(value);
  return result;
}

// A link-local IPv6 address needs its interface to be reached, which a URI
// cannot carry well: such an answer is left out.
bool IsLinkLocal(const AvahiAddress& address) {
  return address.proto == AVAHI_PROTO_INET6 && address.data.ipv6.address[0] == 0xfe &&
         (address.data.ipv6.address[1] & 0xc0) == 0x80;
}

void Resolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event, const char* name,
              const char*, const char*, const char* hostName, const AvahiAddress* address, uint16_t port,
              AvahiStringList* text, AvahiLookupResultFlags, void* context) {
  auto* browse = static_cast<Browse*>(context);
  --browse->resolving;
  if (event == AVAHI_RESOLVER_FOUND && address && !IsLinkLocal(*address)) {
    char printed[AVAHI_ADDRESS_STR_MAX] = "";
    avahi_address_snprint(printed, sizeof printed, address);
    AnnouncedCutter cutter{name ? name : "", hostName ? hostName : "", printed, port, TextValue(text, "ty")};
    // One entry per service: its IPv4 answer over an IPv6 one.
    auto same = std::find_if(browse->found.begin(), browse->found.end(),
                             [&](const AnnouncedCutter& other) { return other.name == cutter.name; });
    if (same == browse->found.end())
      browse->found.push_back(cutter);
    else if (address->proto == AVAHI_PROTO_INET)
      *same = cutter;
  }
  avahi_service_resolver_free(resolver);
}

void Browsed(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
             const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* context) {
  auto* browse = static_cast<Browse*>(context);
  switch (event) {
    case AVAHI_BROWSER_NEW:
      if (avahi_service_resolver_new(avahi_service_browser_get_client(browser), interface, protocol, name, type, domain,
                                     AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), Resolved, browse))
        ++browse->resolving;
      break;
    case AVAHI_BROWSER_ALL_FOR_NOW:
      browse->allForNow = true;
      break;
    case AVAHI_BROWSER_FAILURE:
      browse->failed = true;
      break;
    default:
      break;
  }
}

// The browse itself. Its first steps talk to the daemon over D-Bus and
// block there (for D-Bus's own time-out, 25 s) when the bus is stuck.
std::vector<AnnouncedCutter> BrowseHere(std::chrono::milliseconds limit, const std::function<bool()>& cancelled) {
  std::unique_ptr<AvahiSimplePoll, Deleter<AvahiSimplePoll, avahi_simple_poll_free>> poll(avahi_simple_poll_new());
  if (!poll) return {};
  int error = 0;
  // Without the daemon this fails at once (AVAHI_ERR_NO_DAEMON): no cutter
  // announced, and nothing to wait for.
  std::unique_ptr<AvahiClient, Deleter<AvahiClient, avahi_client_free>> client(
      avahi_client_new(avahi_simple_poll_get(poll.get()), AvahiClientFlags(0), nullptr, nullptr, &error));
  if (!client) return {};
  Browse browse;
  std::unique_ptr<AvahiServiceBrowser, Deleter<AvahiServiceBrowser, FreeBrowser>> browser(
      avahi_service_browser_new(client.get(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, kRawPrinterService, nullptr,
                                AvahiLookupFlags(0), Browsed, &browse));
  if (!browser) return {};
  const auto giveUpAt = Clock::now() + limit;
  while (!browse.failed && !(browse.allForNow && browse.resolving == 0)) {
    if (cancelled && cancelled()) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUpAt - Clock::now());
    if (left.count() <= 0) break;
    if (avahi_simple_poll_iterate(poll.get(), int(std::min<long long>(left.count(), 50))) != 0) break;
  }
  // Resolvers still running are freed with the client.
  browser.reset();
  client.reset();
  std::sort(browse.found.begin(), browse.found.end(),
            [](const AnnouncedCutter& a, const AnnouncedCutter& b) { return a.name < b.name; });
  return browse.found;
}

// What the browse's thread hands back.
struct Outcome {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::vector<AnnouncedCutter> found;
};

}  // namespace

std::vector<AnnouncedCutter> BrowseAnnouncedCutters(std::chrono::milliseconds limit,
                                                    const std::function<bool()>& cancelled) {
  // In a thread of its own, so that a stuck bus costs the caller `limit`
  // and not D-Bus's time-out: a thread still blocked then is left to end
  // on its own, with the state it shares.
  auto outcome = std::make_shared<Outcome>();
  const auto giveUpAt = std::chrono::steady_clock::now() + limit;
  std::thread([outcome, limit, cancelled] {
    std::vector<AnnouncedCutter> found = BrowseHere(limit, cancelled);
    std::lock_guard lock(outcome->mutex);
    outcome->found = std::move(found);
    outcome->finished = true;
    outcome->done.notify_all();
  }).detach();
  std::unique_lock lock(outcome->mutex);
  // A little past the browse's own limit, for its clean-up.
  outcome->done.wait_until(lock, giveUpAt + std::chrono::milliseconds(200), [&] { return outcome->finished; });
  return outcome->found;
}

}  // namespace net
