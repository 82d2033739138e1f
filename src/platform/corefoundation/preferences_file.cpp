// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the preferences file; the rules are in
// corefoundation/preferences_file.h.
#include "corefoundation/preferences_file.h"

#include "toolbox/toolbox.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace platform::preferences {
namespace {

// Turns a small text file of key and value lines into a map and back, and finds, loads and
// replaces that file on disk. FilePath builds the location from an application name, Read loads
// the bytes and hands them to Parse, and Write stores what Format produces. Parse and Format share
// the same key and text checks, so what one writes the other accepts. Parsing is strict: the first
// bad line discards the whole result, while formatting merely skips entries it cannot express.
constexpr std::size_t kMaxKeyLength = 64;
constexpr const char* kFileName = "settings";

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// Plain ASCII ranges keep the answer independent of the locale.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A string value is kept only when it can become a CFString: UTF-8, no NUL.
bool IsStorableText(std::string_view text) {
  // The comparison holds only if ValidUtf8 gives the text back unchanged.
  return text.find('\0') == std::string_view::npos && toolbox::ValidUtf8(text) == text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // A line ending in CR (a file saved by an editor that ends lines so) counts.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Checks the shape first, because from_chars alone would accept leading zeros: "0" and "-7" pass,
// "007" and "-" do not.
std::optional<SInt64> ParseInteger(std::string_view text) {
  std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  SInt64 value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number beyond 64 bits sets the error, and trailing characters, as in "12x", leave `end`
  // short of the text's end. Either refuses the value.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::string> ParseQuoted(std::string_view text) {
  // The size test stops a lone quote from serving as both the opening and the closing one.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A bare quote inside the text means the string ended early, so `"a" b"` is refused. The
    // unsigned cast keeps UTF-8 bytes above 0x7F from looking like control characters where char
    // is signed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '"') return std::nullopt;
    if (c != '\\') {
      value += c;
      continue;
    }
    // Catches a backslash right before the closing quote, which leaves nothing to escape.
    if (++i >= text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
      case '"':
        value += text[i];
        break;
      case 'n':
        value += '\n';
        break;
      case 't':
        value += '\t';
        break;
      case 'x': {
        // Both digits must lie inside the quotes. For \x41 they give 4 * 16 + 1 = 65, the letter
        // A.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        value += char(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // Checked after decoding, since \x escapes can produce a NUL or broken UTF-8 that the raw line
  // did not show.
  if (!IsStorableText(value)) return std::nullopt;
  return value;
}

std::string Quote(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      // Newline must be escaped because Parse cuts the file into lines before it looks at quotes;
      // tab because ParseQuoted refuses raw control characters.
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

std::optional<std::string> HomeFolder() {
  // An empty or relative HOME is passed over too, and the password database is asked instead.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return std::string(home);
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
    return std::string(entry->pw_dir);
  return std::nullopt;
}

// Closes the descriptor however the function is left.
struct Descriptor {
  // Negative means nothing is open. Only one Descriptor may hold a given number, or it would be
  // closed twice.
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure; otherwise the loop could spin without progress.
    if (written <= 0) return false;
    text.remove_prefix(std::size_t(written));
  }
  return true;
}

}  // namespace

bool IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength || !IsLetter(key.front())) return false;
  for (char c : key) {
    if (!IsKeyChar(c)) return false;
  }
  return true;
}

bool IsValidApplication(std::string_view application) { return IsValidKey(application); }

std::optional<Values> Parse(std::string_view text) {
  if (text.size() > kMaxFileSize) return std::nullopt;
  Values values;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Advances before the line is examined, so the `continue` below cannot loop on the same line.
    // The last line needs no newline.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    // The first '=' splits the line. A key cannot contain one, but a quoted value can: `a = "x=y"`
    // gives x=y.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    // The duplicate test has to come first, as emplace would silently keep the earlier value.
    if (!IsValidKey(key) || values.contains(std::string(key))) return std::nullopt;
    if (value.starts_with('"')) {
      std::optional<std::string> string = ParseQuoted(value);
      if (!string) return std::nullopt;
      values.emplace(key, std::move(*string));
    } else {
      std::optional<SInt64> number = ParseInteger(value);
      if (!number) return std::nullopt;
      values.emplace(key, *number);
    }
  }
  return values;
}

std::string Format(const Values& values) {
  // The leading '#' makes Parse skip this line.
  std::string text = "# Plotfeed's settings, written by Plotfeed. Delete this file to forget them.\n";
  for (const auto& [key, value] : values) {
    if (!IsValidKey(key)) continue;
    if (const auto* number = std::get_if<SInt64>(&value)) {
      text += key + " = " + std::to_string(*number) + '\n';
    } else if (const auto& string = std::get<std::string>(value); IsStorableText(string)) {
      text += key + " = " + Quote(string) + '\n';
    }
  }
  return text;
}

std::optional<std::string> FilePath(std::string_view application) {
  if (!IsValidApplication(application)) return std::nullopt;
  std::string folder;
  // A relative or empty XDG_CONFIG_HOME is ignored, so the result never depends on the working
  // directory.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    folder = config;
  } else if (std::optional<std::string> home = HomeFolder()) {
    folder = *home + "/.config";
  } else {
    return std::nullopt;
  }
  return folder + '/' + std::string(application) + '/' + kFileName;
}

std::optional<Values> Read(const std::string& path) {
  // Non-blocking, so that a FIFO put in the file's place cannot hold the
  // start-up; only a regular file is read.
  Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return std::nullopt;
  // Asks about the open descriptor, not the path, so the file checked is the one read even if the
  // name is replaced meanwhile.
  struct stat info {};
  if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || std::size_t(info.st_size) > kMaxFileSize)
    return std::nullopt;
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t got = read(file.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    // An empty file is valid and yields an empty map, not nullopt.
    if (got == 0) break;
    text.append(buffer, std::size_t(got));
    // The file may grow after fstat, so the limit is applied again to the bytes actually read.
    if (text.size() > kMaxFileSize) return std::nullopt;
  }
  return Parse(text);
}

bool Write(const std::string& path, const Values& values) {
  const std::size_t slash = path.rfind('/');
  // Needs a folder part that is not the root, because `folder` would otherwise be empty.
  if (slash == std::string::npos || slash == 0) return false;
  const std::string folder = path.substr(0, slash);
  // The folder and, for XDG_CONFIG_HOME itself, its parent; nothing above.
  const std::size_t parentSlash = folder.rfind('/');
  if (parentSlash != std::string::npos && parentSlash > 0) mkdir(folder.substr(0, parentSlash).c_str(), 0700);
  // The parent's result is not checked because a parent that is still missing makes this call
  // fail. An existing folder is fine.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;

  // Sits in the same folder so that rename stays within one file system. mkostemp overwrites the X
  // characters in place, leaving the real name here for rename and unlink.
  std::string temporary = path + ".XXXXXX";
  Descriptor file{mkostemp(temporary.data(), O_CLOEXEC)};
  if (file.fd < 0) return false;
  // The data is flushed before the rename; in the other order a crash could leave the final name
  // on incomplete contents.
  const bool written = fchmod(file.fd, 0600) == 0 && WriteAll(file.fd, Format(values)) && fsync(file.fd) == 0;
  // Closed by hand because close can report a late write error, which the destructor would drop.
  const bool closed = close(file.fd) == 0;
  // Keeps the destructor from closing a number that may already belong to another file.
  file.fd = -1;
  if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (Descriptor dir{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}; dir.fd >= 0) fsync(dir.fd);
  return true;
}

}  // namespace platform::preferences
