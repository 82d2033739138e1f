// SPDX-License-Identifier: GPL-3.0-or-later
// What a test of the program in German checks every shown text against: the
// words of the English texts that the German catalogue never uses.
#pragma once

#include "catalogue_entries.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lang_test {

// The German catalogue's text for `source` under `context` (a test failure,
// and "", when it has none): what a German session must show there.
std::string GermanOf(const std::string& context, const std::string& source);

// The English-only words of the German catalogue (read once).
const std::set<std::string>& EnglishOnlyWordsOfGerman();

// Fails the test for each text of `texts` that holds an English-only word,
// less the words of `allowed` (the test's own file and device names); `what`
// says where the texts were shown.
void ExpectNoEnglish(const std::string& what, const std::vector<std::string>& texts,
                     const std::set<std::string>& allowed = {});

}  // namespace lang_test
