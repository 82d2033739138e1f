// SPDX-License-Identifier: GPL-3.0-or-later
// What the backend tells the print server, one line each on standard error:
// "STATE: +reason" and "STATE: -reason" (printer-state-reasons), "INFO:"
// (the printer's state message, which `lpstat -p` shows), "ERROR:" (the
// same, and logged as an error), "ATTR: name=value" (an attribute) and
// "DEBUG:" (the log only).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace backend {

class StatusLines {
 public:
  explicit StatusLines(std::FILE* out = stderr) : out_(out) {}
  void AddReason(std::string_view reason) { Line("STATE: +", reason); }
  void RemoveReason(std::string_view reason) { Line("STATE: -", reason); }
  void Info(std::string_view text) { Line("INFO: ", text); }
  void Error(std::string_view text) { Line("ERROR: ", text); }
  void Debug(std::string_view text) { Line("DEBUG: ", text); }
  void Attribute(std::string_view name, std::string_view value) {
    Line("ATTR: ", std::string(name) + "=" + std::string(value));
  }

 private:
  // One line, flushed at once: the scheduler reads them as they come. A
  // line break inside the text would start a line of another kind: it
  // becomes a space. The text names devices and files by their own words,
  // which the print server shows and logs: the rest is written as
  // ShownText writes it.
  void Line(std::string_view prefix, std::string_view text);
  std::FILE* out_;
};

}  // namespace backend
