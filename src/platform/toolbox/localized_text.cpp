// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts through Qt's translation system (QtCore only: the
// programs without a window system translate too). Each catalogue is a
// QTranslator loaded from the bytes built into the binary.
#include "LocalizedText.h"

#include "toolbox/catalogues.h"
#include "toolbox/localized_text.h"

#include <QString>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::text {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// "de_DE.UTF-8@euro" -> "de".
std::string LanguageOf(std::string_view name) { return std::string(name.substr(0, name.find_first_of("_.@"))); }

}  // namespace

bool HasCatalogue(std::string_view language) {
  const auto catalogues = BuiltInCatalogues();
  return std::any_of(catalogues.begin(), catalogues.end(), [&](const Catalogue& c) { return c.language == language; });
}

std::string LanguageOfTag(std::string_view tag) {
  std::string language = LanguageOf(tag.substr(0, tag.find('-')));
  for (char& c : language)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return language;
}

namespace {

// The loaded catalogues, by language; made on first use and kept for the
// run (the texts handed out point into `texts`).
struct Loaded {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<QTranslator>, std::less<>> translators;
  std::unordered_map<std::string, std::string> texts;  // context \4 source -> translation
};

Loaded& TheLoaded() {
  static Loaded loaded;
  return loaded;
}

// Called with the mutex held. Null when the language has no catalogue or its
// bytes do not load.
QTranslator* TranslatorFor(Loaded& loaded, std::string_view language) {
  if (auto found = loaded.translators.find(language); found != loaded.translators.end()) return found->second.get();
  std::unique_ptr<QTranslator> translator;
  for (const Catalogue& catalogue : BuiltInCatalogues()) {
    if (catalogue.language != language) continue;
    translator = std::make_unique<QTranslator>();
    if (!translator->load(catalogue.data, static_cast<int>(catalogue.size))) translator.reset();
    break;
  }
  auto* result = translator.get();
  loaded.translators.emplace(std::string(language), std::move(translator));
  return result;
}

std::optional<std::string> TranslationLocked(Loaded& loaded, std::string_view language, const char* context,
                                             const char* source) {
  QTranslator* translator = TranslatorFor(loaded, language);
  if (translator == nullptr) return std::nullopt;
  // An unfinished entry is left out of a compiled catalogue, so an empty
  // answer is "no translation".
  const QString translated = translator->translate(context, source);
  if (translated.isEmpty()) return std::nullopt;
  return translated.toStdString();
}

}  // namespace

std::string ChooseLanguage(const char* lc_all, const char* lc_messages, const char* lang, const char* language) {
  const char* locale = IsSet(lc_all) ? lc_all : IsSet(lc_messages) ? lc_messages : lang;
  if (!IsSet(locale)) return "";
  const std::string_view name(locale);
  if (name == "C" || name == "POSIX" || name.starts_with("C.")) return "";
  std::string list = IsSet(language) ? std::string(language) + ":" : std::string();
  list += locale;
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string candidate = LanguageOf(std::string_view(list).substr(start, end - start));
    // English is the source: asked for first, it wins over a later catalogue.
    if (candidate == "en") return "";
    if (!candidate.empty() && HasCatalogue(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

std::string_view ChosenLanguage() {
  static const std::string chosen =
      ChooseLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"), std::getenv("LANGUAGE"));
  return chosen;
}

std::optional<std::string> Translation(std::string_view language, const char* context, const char* source) {
  if (context == nullptr || source == nullptr) return std::nullopt;
  Loaded& loaded = TheLoaded();
  std::lock_guard lock(loaded.mutex);
  return TranslationLocked(loaded, language, context, source);
}

}  // namespace platform::text

namespace {

// The text of `source` in `language` ("" for English), kept for the run.
const char* TextIn(std::string_view language, const char* context, const char* source) {
  using namespace platform::text;
  // English is the source: it needs no catalogue.
  if (source == nullptr || *source == '\0' || context == nullptr || language.empty() || language == "en") return source;
  Loaded& loaded = TheLoaded();
  std::lock_guard lock(loaded.mutex);
  std::string key = std::string(language) + '\4' + context + '\4' + source;
  if (auto found = loaded.texts.find(key); found != loaded.texts.end()) return found->second.c_str();
  auto translated = TranslationLocked(loaded, language, context, source);
  if (!translated) return source;
  return loaded.texts.emplace(std::move(key), std::move(*translated)).first->second.c_str();
}

}  // namespace

const char* LocalizedText(const char* context, const char* source) {
  return TextIn(platform::text::ChosenLanguage(), context, source);
}

const char* LocalizedTextIn(const char* language, const char* context, const char* source) {
  using namespace platform::text;
  if (language == nullptr) return LocalizedText(context, source);
  return TextIn(LanguageOfTag(language), context, source);
}

bool HasTextsIn(const char* language) {
  if (language == nullptr) return false;
  const std::string name = platform::text::LanguageOfTag(language);
  return name == "en" || platform::text::HasCatalogue(name);
}

const char* TranslatedLanguage(int index) {
  const auto catalogues = platform::text::BuiltInCatalogues();
  if (index < 0 || std::size_t(index) >= catalogues.size()) return nullptr;
  // The names are the build's literals ("de"), NUL-terminated.
  return catalogues[std::size_t(index)].language.data();
}
