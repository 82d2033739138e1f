// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobRecord.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace history {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at s[i], 0 when there is none
// (a stray continuation byte, a cut or overlong sequence, a surrogate).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned min = 0;
  unsigned code = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else if (const std::size_t length = Utf8Length(text, i); length == 0) {
          out += kReplacement;
        } else {
          out.append(text.substr(i, length));
          i += length;
          continue;
        }
    }
    ++i;
  }
  out += '"';
}

void AppendField(std::string& out, const char* key, std::string_view value) {
  out += out.size() > 1 ? ",\"" : "\"";
  out += key;
  out += "\":";
  AppendString(out, value);
}

void AppendField(std::string& out, const char* key, std::uint64_t value) {
  out += out.size() > 1 ? ",\"" : "\"";
  out += key;
  out += "\":";
  out += std::to_string(value);
}

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

// A reader of one flat JSON object: string and number values (true, false
// and null are read and dropped); nested values make the line no record.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
  }
  bool Take(char c) {
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool AtEnd() {
    SkipSpace();
    return pos_ == text_.size();
  }
  bool Peek(char c) {
    SkipSpace();
    return pos_ < text_.size() && text_[pos_] == c;
  }

  bool Hex4(unsigned& value) {
    if (pos_ + 4 > text_.size()) return false;
    value = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f')
        value |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        value |= unsigned(c - 'A' + 10);
      else
        return false;
    }
    return true;
  }

  bool String(std::string& out) {
    out.clear();
    if (!Take('"')) return false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return false;
      const char e = text_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (pos_ + 2 > text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') return false;
            pos_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  // A number, or a literal, as its text.
  bool Scalar(std::string& out) {
    SkipSpace();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != ' ') ++pos_;
    out.assign(text_.substr(start, pos_ - start));
    return !out.empty();
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool ToCount(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19) return false;
  value = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

// The seconds are written and read with a decimal point whatever the
// program's locale (the window runs in the user's, where "12,4" would make
// the line no JSON and "12.4" no number): a record written in one language
// is read in any.
bool ToSeconds(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc() && stop == end && std::isfinite(value) && value >= 0;
}

std::string Tenths(double seconds) {
  char text[64];
  const auto [end, failure] = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 1);
  return failure == std::errc() ? std::string(text, end) : std::string("0.0");
}

}  // namespace

std::string TimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "";
  char text[40];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return "";
  // ISO 8601's offset has a colon: +0100 as +01:00.
  std::string time = text;
  if (time.size() >= 5) time.insert(time.size() - 2, ":");
  return time;
}

std::string EncodeRecord(const JobRecord& record) {
  std::string out = "{";
  AppendField(out, "time", record.time);
  AppendField(out, "program", record.program);
  AppendField(out, "file", record.file);
  AppendField(out, "path", record.path);
  AppendField(out, "size", record.size);
  AppendField(out, "destination", record.destination);
  AppendField(out, "outcome", record.outcome);
  AppendField(out, "sent", record.sent);
  out += ",\"seconds\":";
  out += Tenths(std::isfinite(record.seconds) && record.seconds > 0 ? record.seconds : 0.0);
  if (std::isfinite(record.paused) && record.paused > 0) {
    out += ",\"paused\":";
    out += Tenths(record.paused);
  }
  if (!record.reason.empty()) AppendField(out, "reason", record.reason);
  out += "}\n";
  return out;
}

std::optional<JobRecord> DecodeRecord(const std::string& line) {
  Reader reader(line);
  JobRecord record;
  bool hasTime = false;
  bool hasOutcome = false;
  if (!reader.Take('{')) return std::nullopt;
  if (!reader.Peek('}')) {
    do {
      std::string key;
      if (!reader.String(key) || !reader.Take(':')) return std::nullopt;
      std::string value;
      const bool isString = reader.Peek('"');
      if (isString ? !reader.String(value) : !reader.Scalar(value)) return std::nullopt;
      if (!isString && (value[0] == '{' || value[0] == '[')) return std::nullopt;
      std::string* text = key == "time"          ? &record.time
                          : key == "program"     ? &record.program
                          : key == "file"        ? &record.file
                          : key == "path"        ? &record.path
                          : key == "destination" ? &record.destination
                          : key == "outcome"     ? &record.outcome
                          : key == "reason"      ? &record.reason
                                                 : nullptr;
      if (text != nullptr) {
        if (!isString) return std::nullopt;
        *text = value;
        hasTime = hasTime || key == "time";
        hasOutcome = hasOutcome || key == "outcome";
      } else if (key == "size" || key == "sent") {
        if (isString || !ToCount(value, key == "size" ? record.size : record.sent)) return std::nullopt;
      } else if (key == "seconds" || key == "paused") {
        if (isString || !ToSeconds(value, key == "seconds" ? record.seconds : record.paused)) return std::nullopt;
      }
    } while (reader.Take(','));
  }
  if (!reader.Take('}') || !reader.AtEnd() || !hasTime || !hasOutcome) return std::nullopt;
  return record;
}

}  // namespace history
