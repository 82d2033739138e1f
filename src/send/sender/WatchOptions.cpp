// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchOptions.h"

#include "LocalizedText.h"

#include "LineSettings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace sender {
namespace {

constexpr const char* kConfigOption = "--watch-config";
constexpr const char* kAfterFailureOption = "--after-failure";
constexpr const char* kSettleOption = "--settle";
// The longest settle time taken: an hour is already far past any save.
constexpr double kLongestSettleSeconds = 3600;

bool SetAfterFailure(SenderOptions& options, const std::string& value, std::string& error) {
  if (value == "stop") {
    options.afterFailureContinue = false;
  } else if (value == "continue") {
    options.afterFailureContinue = true;
  } else {
    error = LocalizedText("Options", "invalid after-failure \"") + value +
            LocalizedText("Options", "\" (stop or continue)");
    return false;
  }
  return true;
}

// Seconds, with a fraction if wanted ("2", "0.5"); nothing else.
bool SetSettle(SenderOptions& options, const std::string& value, std::string& error) {
  double seconds = -1;
  const char* end = value.data() + value.size();
  const auto [stop, failure] = std::from_chars(value.data(), end, seconds, std::chars_format::fixed);
  if (value.empty() || failure != std::errc() || stop != end || !std::isfinite(seconds) || seconds < 0 ||
      seconds > kLongestSettleSeconds) {
    error = LocalizedText("Options", "invalid settle time \"") + value +
            LocalizedText("Options", "\" (seconds, 0 to 3600)");
    return false;
  }
  options.settle = std::chrono::milliseconds(std::llround(seconds * 1000));
  return true;
}

std::string Trimmed(const std::string& text) {
  size_t from = 0, to = text.size();
  while (from < to && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
  while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1]))) --to;
  return text.substr(from, to - from);
}

// BAUD -> baud, DATA_BITS -> data-bits.
std::string OptionName(const std::string& key) {
  std::string name;
  for (char c : key) name += c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool IsUpperCase(const std::string& key) {
  for (char c : key)
    if (std::islower(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

bool IsWatchOption(const std::string& arg) {
  for (const std::string option : {kConfigOption, kAfterFailureOption, kSettleOption})
    if (arg == option || arg.rfind(option + "=", 0) == 0) return true;
  return false;
}

bool TakeWatchOption(const std::vector<std::string>& args, size_t& i, SenderOptions& options, std::string& error) {
  std::string name, value;
  if (!TakeOptionValue(args, i, name, value, error)) return false;
  if (name == kAfterFailureOption) return SetAfterFailure(options, value, error);
  if (name == kSettleOption) return SetSettle(options, value, error);
  if (value.empty()) {
    error = LocalizedText("Options", "option '") + name + LocalizedText("Options", "' needs a file");
    return false;
  }
  options.watchConfig = value;
  return true;
}

ParsedOptions CheckWatchOperands(ParsedOptions parsed, SenderOptions options,
                                 const std::vector<std::string>& operands) {
  if (options.list) {
    parsed.error = LocalizedText("Options", "--list cannot be given with a watch");
    return parsed;
  }
  if (!options.watchConfig.empty()) {
    if (options.watch || !operands.empty() || !options.line.empty()) {
      parsed.error =
          LocalizedText("Options", "--watch-config takes no folder, device or line option: the file names them");
      return parsed;
    }
    parsed.options = options;
    return parsed;
  }
  if (!options.watch) {
    parsed.error = std::string(options.settle ? kSettleOption : kAfterFailureOption) +
                   LocalizedText("Options", " applies to --watch only");
    return parsed;
  }
  if (operands.size() != 2) {
    parsed.error = operands.size() < 2 ? LocalizedText("Options", "--watch needs a folder and a device")
                                       : LocalizedText("Options", "too many arguments");
    return parsed;
  }
  options.folder = operands[0];
  options.device = operands[1];
  if (options.folder.empty() || options.device.empty()) {
    parsed.error = options.folder.empty() ? LocalizedText("Options", "the folder name is empty")
                                          : LocalizedText("Options", "the device name is empty");
    return parsed;
  }
  parsed.options = options;
  return parsed;
}

bool ReadWatchConfig(const std::string& path, SenderOptions& options, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const std::string line = Trimmed(text);
    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      error = where + LocalizedText("Options", "not KEY=VALUE");
      return false;
    }
    const std::string key = Trimmed(line.substr(0, equals));
    std::string value = Trimmed(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (key == "FOLDER") {
      // Only the one convenience a unit file needs; no variables, no globs.
      if (value.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
          error = where + LocalizedText("Options", "~/ stands for the home folder, and HOME is not set");
          return false;
        }
        value = std::string(home) + value.substr(1);
      }
      options.folder = value;
    } else if (key == "TARGET") {
      options.device = value;
    } else if (key == "AFTER_FAILURE") {
      if (!SetAfterFailure(options, value, error)) {
        error = where + error;
        return false;
      }
    } else if (key == "SETTLE") {
      if (!SetSettle(options, value, error)) {
        error = where + error;
        return false;
      }
    } else if (key == "QUIET") {
      if (value != "yes" && value != "no") {
        error = where + LocalizedText("Options", "QUIET is yes or no");
        return false;
      }
      options.quiet = options.quiet || value == "yes";
    } else if (const std::string name = OptionName(key); IsUpperCase(key) && send::IsLineOption(name)) {
      SerialPortInfoRecord check = send::kDefaultLineSettings;
      if (!send::SetLineOption(check, name, value, error)) {
        error = where + error;
        return false;
      }
      options.line.emplace_back(name, value);
    } else {
      error = where + LocalizedText("Options", "unknown key \"") + key + "\"";
      return false;
    }
  }
  if (options.folder.empty() || options.device.empty()) {
    error = path + ": " + (options.folder.empty() ? "FOLDER" : "TARGET") + LocalizedText("Options", " is not given");
    return false;
  }
  return true;
}

}  // namespace sender
