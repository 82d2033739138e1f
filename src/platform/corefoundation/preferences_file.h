// SPDX-License-Identifier: GPL-3.0-or-later
// The file behind CFPreferences: where it lives, what it may hold, and how it
// is read and written.
//
// One file per application, $XDG_CONFIG_HOME/<application>/settings (the
// folder defaults to ~/.config). It is outside input: the reader takes it
// whole or not at all. A line is blank, a comment ('#' first), or
//   key = value
// with a key of letters, digits, '.', '_' and '-' (a letter first, 64 at
// most), and a value that is a decimal integer (64 bits, no '+' and no
// leading zeros) or a string in double quotes (UTF-8; \" \\ \n \t and \xHH
// escapes; no raw control character). A key given twice, any other line, a
// file over 64 KiB or one that is not a regular file makes the whole file
// unusable.
#pragma once

#include "../private_header.h"

#include "MacTypes.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::preferences {

using Value = std::variant<SInt64, std::string>;
using Values = std::map<std::string, Value>;

inline constexpr std::size_t kMaxFileSize = 64 * 1024;

// Whether `key` may be stored (and so read back).
bool IsValidKey(std::string_view key);
// Whether `application` may name a folder: the same characters as a key, and
// never a path ('/', "." or "..").
bool IsValidApplication(std::string_view application);

// The values of a whole file, or nullopt when the text breaks any rule above.
std::optional<Values> Parse(std::string_view text);
// The text that Parse reads back as `values`: a comment, then one line per
// value in key order. Keys that IsValidKey refuses and strings that are not
// UTF-8 are left out.
std::string Format(const Values& values);

// $XDG_CONFIG_HOME/<application>/settings when XDG_CONFIG_HOME is an
// absolute path, else $HOME/.config/<application>/settings (HOME from the
// password database when unset); nullopt when neither is known or the
// application name is not valid.
std::optional<std::string> FilePath(std::string_view application);

// The file's values; nullopt when it is absent, unreadable or unusable.
std::optional<Values> Read(const std::string& path);
// Writes the values to a new file beside `path` (mode 0600), flushes it to
// the disk and renames it over `path`, so that a reader sees the old file or
// the new one, never a part. Makes the folder (mode 0700) when missing. False
// on any failure; the old file then stays as it was.
bool Write(const std::string& path, const Values& values);

}  // namespace platform::preferences
