// SPDX-License-Identifier: GPL-3.0-or-later
#include "InfoOptions.h"

#include "LocalizedText.h"

#include "Language.h"

#include <charconv>
#include <cmath>

namespace sender {
namespace {

constexpr const char* kSpeedOption = "--speed";
constexpr const char* kStepOption = "--gpgl-step";

// A positive number no larger than `most`, in plain decimal notation.
bool ParsePositive(const std::string& text, double most, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  return error == std::errc() && stop == end && std::isfinite(value) && value > 0 && value <= most;
}

}  // namespace

bool IsInfoOption(const std::string& arg) {
  for (const std::string option : {kSpeedOption, kStepOption})
    if (arg == option || arg.rfind(option + "=", 0) == 0) return true;
  return false;
}

bool TakeInfoOption(const std::vector<std::string>& args, size_t& i, SenderOptions& options, std::string& error) {
  std::string name, value;
  if (!TakeOptionValue(args, i, name, value, error)) return false;
  options.infoTuned = true;
  if (name == kSpeedOption) {
    if (ParsePositive(value, 10000, options.speed)) return true;
    error = LocalizedText("Options", "invalid speed \"") + value +
            LocalizedText("Options", "\" (millimetres a second, above 0 and at most 10000)");
    return false;
  }
  if (value == "graphtec") {
    options.gpglStepMm = plotlang::kGraphtecStepMm;
  } else if (value == "silhouette") {
    options.gpglStepMm = plotlang::kSilhouetteStepMm;
  } else if (!ParsePositive(value, 10, options.gpglStepMm)) {
    error = LocalizedText("Options", "invalid GP-GL step \"") + value +
            LocalizedText("Options", "\" (graphtec, silhouette, or millimetres above 0 and at most 10)");
    return false;
  }
  return true;
}

ParsedOptions CheckInfoOperands(ParsedOptions parsed, SenderOptions options, const std::vector<std::string>& operands) {
  if (options.watch || !options.watchConfig.empty() || options.afterFailureContinue || options.list || options.force ||
      !options.line.empty()) {
    parsed.error = LocalizedText(
        "Options", "--info takes a file and sends nothing: no device, line, watch or --force option goes with it");
    return parsed;
  }
  if (operands.size() != 1) {
    parsed.error = operands.empty() ? LocalizedText("Options", "--info needs a file (or -)")
                                    : LocalizedText("Options", "--info takes one file");
    return parsed;
  }
  options.file = operands[0];
  parsed.options = options;
  return parsed;
}

}  // namespace sender
