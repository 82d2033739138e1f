// SPDX-License-Identifier: GPL-3.0-or-later
// The network cutter's URIs: socket://HOST[:PORT] and plotfeed:/socket/HOST:PORT.
// HOST comes from outside and goes to the resolver only: a name is held to
// the letters, digits, hyphens and dots of a host name, an address to what
// inet_pton accepts.
#include "DeviceUri.h"

#include "FilledText.h"
#include "HostText.h"
#include "LocalizedText.h"
#include "UriQuery.h"

#include <charconv>

namespace send {
namespace {

constexpr unsigned kLongestTimeoutSeconds = 24 * 60 * 60;

bool IsHostNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// A host name of labels of 1 to 63 characters, 253 in all, a trailing dot
// allowed.
bool IsHostName(std::string_view name) {
  if (name.ends_with('.')) name.remove_suffix(1);
  if (name.empty() || name.size() > 253) return false;
  size_t label = 0;
  for (char c : name) {
    if (!IsHostNameCharacter(c)) return false;
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
    } else if (++label > 63) {
      return false;
    }
  }
  return label > 0 && name.front() != '-';
}

// A number of decimal digits only, within [low, high].
std::optional<unsigned> ParseNumber(std::string_view text, unsigned low, unsigned high) {
  unsigned value = 0;
  if (text.empty() || text.size() > 6 || text.front() == '+') return std::nullopt;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failed != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

bool ParseQuery(std::string_view query, DeviceAddress& address, std::string& error) {
  constexpr std::string_view kTimeout = "timeout=";
  if (!query.starts_with(kTimeout) || query.find('&') != std::string_view::npos) {
    error = LocalizedText("Options", "a network URI takes one setting: ?timeout=SECONDS");
    return false;
  }
  const auto seconds = ParseNumber(query.substr(kTimeout.size()), 1, kLongestTimeoutSeconds);
  if (!seconds) {
    error = FilledText(LocalizedText("Options", "invalid timeout in the device URI (whole seconds, 1 to %s)"),
                       {std::to_string(kLongestTimeoutSeconds)});
    return false;
  }
  address.timeout = std::chrono::seconds(*seconds);
  return true;
}

}  // namespace

bool IsDeviceUri(std::string_view text) {
  return text.starts_with(std::string(kUriScheme) + ":") || text.starts_with(std::string(kSocketScheme) + ":");
}

std::string NetworkHostPort(std::string_view host, std::uint16_t port) {
  const bool v6 = host.find(':') != std::string_view::npos;
  return (v6 ? "[" + std::string(host) + "]" : std::string(host)) + ":" + std::to_string(port);
}

std::string NetworkUri(std::string_view host, std::uint16_t port) {
  return std::string(kUriScheme) + ":/socket/" + NetworkHostPort(host, port);
}

std::optional<DeviceAddress> ParseNetworkTarget(std::string_view hostPort, bool hasQuery, std::string_view query,
                                                std::string& error) {
  DeviceAddress address;
  address.kind = DeviceAddress::Kind::kNetwork;
  std::string_view host = hostPort;
  std::string_view port;
  bool hasPort = false;
  if (hostPort.starts_with('[')) {
    const size_t close = hostPort.find(']');
    if (close == std::string_view::npos) {
      error = LocalizedText("Options", "an IPv6 address in a device URI ends with ]");
      return std::nullopt;
    }
    host = hostPort.substr(1, close - 1);
    const std::string_view after = hostPort.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) {
      error = LocalizedText("Options", "after an IPv6 address in brackets comes :PORT or nothing");
      return std::nullopt;
    }
    hasPort = !after.empty();
    if (hasPort) port = after.substr(1);
    if (!net::IsIpv6Address(std::string(host))) {
      error = LocalizedText("Options", "invalid IPv6 address in the device URI");
      return std::nullopt;
    }
  } else {
    if (const size_t colon = hostPort.find(':'); colon != std::string_view::npos) {
      if (hostPort.find(':', colon + 1) != std::string_view::npos) {
        error = LocalizedText("Options", "an IPv6 address in a device URI is written in brackets: socket://[::1]:9100");
        return std::nullopt;
      }
      host = hostPort.substr(0, colon);
      port = hostPort.substr(colon + 1);
      hasPort = true;
    }
    if (!IsHostName(host)) {
      error = host.empty() ? LocalizedText("Options", "a network URI names a cutter: socket://HOST[:PORT]")
                           : LocalizedText("Options", "invalid host name in the device URI");
      return std::nullopt;
    }
  }
  if (hasPort) {
    const auto number = ParseNumber(port, 1, 65535);
    if (!number) {
      error = LocalizedText("Options", "invalid port in the device URI (1 to 65535)");
      return std::nullopt;
    }
    address.port = std::uint16_t(*number);
  }
  address.host = std::string(host);
  if (hasQuery && !ParseQuery(query, address, error)) return std::nullopt;
  return address;
}

std::optional<DeviceAddress> ParseSocketUri(std::string_view uri, std::string& error) {
  const std::string prefix = std::string(kSocketScheme) + "://";
  if (uri.size() > 1024) {
    error = LocalizedText("Options", "the device URI is too long");
    return std::nullopt;
  }
  if (!uri.starts_with(prefix)) {
    error = LocalizedText("Options", "a socket URI is socket://HOST[:PORT]");
    return std::nullopt;
  }
  const auto parts = SplitUriQuery(uri.substr(prefix.size()), error);
  if (!parts) return std::nullopt;
  std::string_view rest = parts->path;
  // The print server writes socket://HOST:PORT/ as often as without the slash.
  if (rest.ends_with('/')) rest.remove_suffix(1);
  if (rest.find('/') != std::string_view::npos || rest.find('@') != std::string_view::npos) {
    error = LocalizedText("Options", "a socket URI has no path or user: socket://HOST[:PORT]");
    return std::nullopt;
  }
  return ParseNetworkTarget(rest, parts->hasQuery, parts->query, error);
}

}  // namespace send
