// SPDX-License-Identifier: GPL-3.0-or-later
// The resource text's parser: one line at a time, each line one resource or
// one item of the resource opened last. The grammar is in resources/README.md.
#include "toolbox/resource_parser.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace platform::resources {
namespace {

// Turns resource text into a set of menu bars, menus, dialogs and alerts, or into one error
// message with its line number. Run cuts the text into lines, Tokenize makes each line into
// tokens, and ParseLine picks a handler by the first word; the handler reads the rest through a
// LineParser. A menu, dialog or alert line leaves its resource open, and the item lines below it
// go to the last resource of that kind. The first error ends the parse and nothing read so far is
// returned.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted strings; nullopt on an unclosed quote.
std::optional<std::vector<Token>> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // A '#' starts a comment only outside quotes, since the loop below takes a quoted one as
      // text.
      break;
    } else if (c == '"') {
      Token token{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          token.text += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          ++i;
          closed = true;
          break;
        } else {
          token.text += line[i++];
        }
      }
      if (!closed) return std::nullopt;
      tokens.push_back(std::move(token));
    } else {
      Token token;
      // A word also ends at a quote or a '#', so item"Open" is two tokens. The first character is
      // known to be none of these, so a word is never empty.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"' &&
             line[i] != '#')
        token.text += line[i++];
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

// A cursor over one line's tokens. Word, Quoted and Number step forward only when the token fits.
// Short has already passed a number that is out of range, and RectValue may have read part of its
// four, so after a failure the caller should give up the line and not try another reading.
class LineParser {
 public:
  explicit LineParser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  bool AtEnd() const { return next_ >= tokens_.size(); }
  std::optional<std::string> Word() {
    if (AtEnd() || tokens_[next_].quoted) return std::nullopt;
    return tokens_[next_++].text;
  }
  std::optional<std::string> Quoted() {
    if (AtEnd() || !tokens_[next_].quoted) return std::nullopt;
    return tokens_[next_++].text;
  }
  std::optional<long> Number() {
    if (AtEnd() || tokens_[next_].quoted) return std::nullopt;
    const std::string& text = tokens_[next_].text;
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole word must be the number: "12x" is refused because end stops at the 'x'. A leading
    // '+' is refused too, as from_chars does not take one.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    ++next_;
    return value;
  }
  std::optional<short> Short() {
    auto value = Number();
    if (!value || *value < -32768 || *value > 32767) return std::nullopt;
    return short(*value);
  }
  std::optional<Rect> RectValue() {
    // Declarators in one declaration run from left to right, so the values are read in the order
    // written. As arguments of a function call they could be read in any order.
    auto top = Short(), left = Short(), bottom = Short(), right = Short();
    if (!top || !left || !bottom || !right) return std::nullopt;
    return Rect{*top, *left, *bottom, *right};
  }

 private:
  std::vector<Token> tokens_;
  size_t next_ = 0;
};

class Parser {
 public:
  ParseResult Run(std::string_view text) {
    size_t line_number = 0;
    while (!text.empty()) {
      const size_t end = std::min(text.find('\n'), text.size());
      const std::string_view line = text.substr(0, end);
      // The newline goes with its line, and min covers a last line without one: "a\nb" first loses
      // 2 characters, then the 1 that is left.
      text.remove_prefix(std::min(end + 1, text.size()));
      // Counted before empty lines are skipped, so messages give the line's true place in the
      // text.
      ++line_number;
      auto tokens = Tokenize(line);
      if (!tokens) return Fail(line_number, "a string has no closing quote");
      if (tokens->empty()) continue;
      if (std::string error = ParseLine(LineParser(std::move(*tokens))); !error.empty())
        return Fail(line_number, error);
    }
    return ParseResult{std::move(set_), ""};
  }

 private:
  // Says which kind of resource takes the next item line. It is set only after that resource is in
  // its list, so the item handlers can use back() on a list that is never empty.
  enum class Open { kNone, kMenu, kDialog, kAlert };

  static ParseResult Fail(size_t line, const std::string& what) {
    return ParseResult{std::nullopt, "line " + std::to_string(line) + ": " + what};
  }

  template <typename T>
  static bool Taken(const std::vector<T>& list, short id) {
    // Each kind has its own list, so a menu and a dialog may share an ID, but two menus may not.
    return std::any_of(list.begin(), list.end(), [&](const T& r) { return r.id == id; });
  }

  // An empty string means the line was accepted; any other is the message for Run to report.
  std::string ParseLine(LineParser p) {
    const auto keyword = p.Word();
    if (!keyword) return "a line starts with a keyword";
    // The four resource keywords come before the test of open_, so a new resource can start
    // anywhere and ends the one before it.
    if (*keyword == "menubar") return MenuBarLine(p);
    if (*keyword == "menu") return MenuLine(p);
    if (*keyword == "dialog") return DialogLine(p);
    if (*keyword == "alert") return AlertLine(p);
    switch (open_) {
      case Open::kMenu:
        return MenuItemLine(*keyword, p);
      case Open::kDialog:
        return DialogItemLine(*keyword, p);
      case Open::kAlert:
        return AlertItemLine(*keyword, p);
      case Open::kNone:
        break;
    }
    return "\"" + *keyword + "\" outside a menu, dialog or alert";
  }

  std::string MenuBarLine(LineParser& p) {
    // A menu bar is complete on its own line, so an item line after it is an error and does not
    // join an earlier menu.
    open_ = Open::kNone;
    auto id = p.Word();
    if (!id || id->empty() || id->back() != ':') return "menubar wants an ID followed by ':'";
    // The colon must touch the number: "128:" becomes "128" and is read by the same range check as
    // other IDs, while "128 :" fails above.
    LineParser idParser({Token{id->substr(0, id->size() - 1), false}});
    auto value = idParser.Short();
    if (!value) return "menubar wants an ID followed by ':'";
    if (Taken(set_.menuBars, *value)) return "menubar " + std::to_string(*value) + " is defined twice";
    MenuBar bar{*value, {}};
    while (!p.AtEnd()) {
      auto menu = p.Short();
      if (!menu) return "menubar lists menu IDs";
      bar.menus.push_back(*menu);
    }
    set_.menuBars.push_back(std::move(bar));
    return "";
  }

  std::string MenuLine(LineParser& p) {
    auto id = p.Short();
    auto title = p.Quoted();
    if (!id || !title) return "menu wants an ID and a quoted title";
    std::string emptyText;
    if (!p.AtEnd()) {
      auto word = p.Word();
      auto text = p.Quoted();
      if (!word || *word != "empty" || !text || !p.AtEnd()) return "after a menu's title only empty \"<text>\"";
      emptyText = *text;
    }
    if (Taken(set_.menus, *id)) return "menu " + std::to_string(*id) + " is defined twice";
    set_.menus.push_back(Menu{*id, *title, true, {}, emptyText});
    open_ = Open::kMenu;
    return "";
  }

  std::string MenuItemLine(const std::string& keyword, LineParser& p) {
    screen::MenuItemModel item;
    if (keyword == "separator") {
      item.separator = true;
      // Options are read for separators as well, but none of them enables an item again.
      item.enabled = false;
    } else if (keyword == "item") {
      auto text = p.Quoted();
      if (!text) return "item wants a quoted text";
      item.text = *text;
    } else {
      return "a menu holds item and separator lines";
    }
    while (!p.AtEnd()) {
      auto option = p.Word();
      if (!option) return "unexpected string";
      if (*option == "key") {
        auto key = p.Word();
        // One byte, not one letter: a character that takes several bytes in UTF-8 is refused. A
        // '"' or '#' cannot be a key either, since Tokenize does not put them in words.
        if (!key || key->size() != 1) return "key wants one character";
        item.commandKey = (*key)[0];
      } else if (*option == "submenu") {
        auto id = p.Short();
        // Zero stands for no submenu, so it cannot be named here. Whether a menu with this ID
        // exists is not checked, so it may be defined further down.
        if (!id || *id <= 0) return "submenu wants a menu ID";
        item.submenuId = *id;
      } else if (*option == "disabled") {
        item.enabled = false;
      } else {
        return "unknown item option \"" + *option + "\"";
      }
    }
    set_.menus.back().items.push_back(std::move(item));
    return "";
  }

  std::string DialogLine(LineParser& p) {
    auto id = p.Short();
    auto title = p.Quoted();
    if (!id || !title) return "dialog wants an ID and a quoted title";
    if (Taken(set_.dialogs, *id)) return "dialog " + std::to_string(*id) + " is defined twice";
    Dialog dialog;
    dialog.id = *id;
    dialog.title = *title;
    bool sized = false;
    while (!p.AtEnd()) {
      auto option = p.Word();
      if (!option) return "unexpected string";
      if (*option == "size") {
        auto width = p.Short(), height = p.Short();
        if (!width || !height || *width <= 0 || *height <= 0) return "size wants a width and a height";
        // The text gives the width first, but a Rect is top, left, bottom, right: "size 300 120"
        // becomes {0, 0, 120, 300}.
        dialog.bounds = Rect{0, 0, *height, *width};
        sized = true;
      } else if (*option == "variant") {
        auto variant = p.Short();
        if (!variant) return "variant wants a number";
        dialog.variant = *variant;
      } else if (*option == "hidden") {
        dialog.visible = false;
      } else {
        return "unknown dialog option \"" + *option + "\"";
      }
    }
    // The size is an option by form only; it may stand anywhere after the title but must be there.
    if (!sized) return "dialog wants a size";
    set_.dialogs.push_back(std::move(dialog));
    open_ = Open::kDialog;
    return "";
  }

  std::string DialogItemLine(const std::string& keyword, LineParser& p) {
    screen::DialogItemModel item;
    if (keyword == "button") {
      item.kind = screen::ItemKind::kButton;
    } else if (keyword == "progress") {
      item.kind = screen::ItemKind::kProgressBar;
    } else if (keyword == "text") {
      item.kind = screen::ItemKind::kStaticText;
    } else if (keyword == "user") {
      item.kind = screen::ItemKind::kUserItem;
    } else {
      return "a dialog holds button, progress, text and user lines";
    }
    // Progress and user items take no text, so a string on their line ends as "unexpected string"
    // below.
    if (item.kind == screen::ItemKind::kButton || item.kind == screen::ItemKind::kStaticText) {
      auto text = p.Quoted();
      if (!text) return keyword + " wants a quoted text";
      item.text = *text;
    }
    // Kept apart from the bounds because "rect 0 0 0 0" is accepted and would look the same as no
    // rect at all.
    bool placed = false;
    while (!p.AtEnd()) {
      auto option = p.Word();
      if (!option) return "unexpected string";
      if (*option == "rect") {
        auto rect = p.RectValue();
        if (!rect) return "rect wants top left bottom right";
        item.bounds = *rect;
        placed = true;
      } else if (*option == "min" || *option == "max" || *option == "value") {
        // One reading serves all three options, and the nested choice below picks the field to
        // set. The values are not compared with each other, so they may come in any order.
        auto value = p.Short();
        if (!value) return *option + " wants a number";
        (*option == "min" ? item.minimum : *option == "max" ? item.maximum : item.value) = *value;
      } else if (*option == "disabled") {
        item.enabled = false;
      } else {
        return "unknown item option \"" + *option + "\"";
      }
    }
    if (!placed) return keyword + " wants a rect";
    set_.dialogs.back().items.push_back(std::move(item));
    return "";
  }

  std::string AlertLine(LineParser& p) {
    auto id = p.Short();
    auto kind = p.Word();
    auto title = p.Quoted();
    if (!id || !kind || !title || !p.AtEnd()) return "alert wants an ID, note|caution|stop and a quoted title";
    if (Taken(set_.alerts, *id)) return "alert " + std::to_string(*id) + " is defined twice";
    Alert alert;
    alert.id = *id;
    alert.title = *title;
    if (*kind == "note") {
      alert.kind = screen::AlertKind::kNote;
    } else if (*kind == "caution") {
      alert.kind = screen::AlertKind::kCaution;
    } else if (*kind == "stop") {
      alert.kind = screen::AlertKind::kStop;
    } else {
      return "alert kind is note, caution or stop";
    }
    // Added only once the kind is known.
    set_.alerts.push_back(std::move(alert));
    open_ = Open::kAlert;
    return "";
  }

  std::string AlertItemLine(const std::string& keyword, LineParser& p) {
    auto text = p.Quoted();
    if (!text) return keyword + " wants one quoted text";
    if (keyword == "button" && !p.AtEnd()) {
      // `cancel`: the button Escape and a signal answer (else the last).
      auto flag = p.Word();
      if (!flag || *flag != "cancel" || !p.AtEnd()) return "button wants a quoted title and at most cancel";
      if (set_.alerts.back().cancelButton != 0) return "an alert has one cancel button";
      set_.alerts.back().cancelButton = short(set_.alerts.back().buttons.size() + 1);
    }
    if (!p.AtEnd()) return keyword + " wants one quoted text";
    if (keyword == "line") {
      set_.alerts.back().lines.push_back(*text);
    } else if (keyword == "button") {
      set_.alerts.back().buttons.push_back(*text);
    } else {
      return "an alert holds line and button lines";
    }
    return "";
  }

  ResourceSet set_;
  Open open_ = Open::kNone;
};

}  // namespace

// A new Parser for each call, so no resource stays open from one text to the next.
ParseResult Parse(std::string_view text) { return Parser().Run(text); }

}  // namespace platform::resources
