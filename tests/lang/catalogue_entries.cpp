// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue_entries.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

namespace lang_test {

std::vector<Entry> ReadCatalogue(const std::string& path) {
  std::vector<Entry> entries;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path;
    return entries;
  }
  QXmlStreamReader xml(&file);
  std::string context;
  Entry entry;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto name = xml.name();
    if (name == u"name") {
      context = xml.readElementText().toStdString();
    } else if (name == u"message") {
      entry = Entry{context, {}, {}, {}};
    } else if (name == u"source") {
      entry.source = xml.readElementText().toStdString();
    } else if (name == u"translation") {
      entry.type = xml.attributes().value(QStringLiteral("type")).toString().toStdString();
      entry.translation = xml.readElementText().toStdString();
      entries.push_back(entry);
    }
  }
  if (xml.hasError()) ADD_FAILURE() << path << ": " << xml.errorString().toStdString();
  return entries;
}

std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  const QString all = QString::fromStdString(text);
  QString word;
  for (QChar c : all) {
    if (c.isLetter()) {
      word += c;
    } else if (!word.isEmpty()) {
      words.push_back(word.toStdString());
      word.clear();
    }
  }
  if (!word.isEmpty()) words.push_back(word.toStdString());
  return words;
}

std::set<std::string> EnglishOnlyWords(const std::vector<Entry>& entries) {
  std::set<std::string> english;
  std::set<std::string> translated;
  for (const Entry& e : entries) {
    for (auto& w : WordsOf(e.source)) english.insert(w);
    for (auto& w : WordsOf(e.translation)) translated.insert(w);
  }
  std::set<std::string> only;
  for (const auto& w : english)
    if (!translated.contains(w)) only.insert(w);
  return only;
}

std::vector<std::string> EnglishWordsIn(const std::string& text, const std::set<std::string>& englishOnly,
                                        const std::set<std::string>& allowed) {
  std::vector<std::string> found;
  for (const auto& w : WordsOf(text))
    if (englishOnly.contains(w) && !allowed.contains(w)) found.push_back(w);
  return found;
}

}  // namespace lang_test
