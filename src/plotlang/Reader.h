// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of cutter jobs: fed the job's bytes in chunks of any size, it
// tells the language, follows the commands and hands on the segments they
// cut and travel, in device units. It only looks: it keeps no byte of the
// job beyond the first few it tells the language from, and its memory and
// its work for each byte are bounded whatever the job (Limits.h). Input it
// cannot follow ends the reading as "not understood", with the reason.
#pragma once

#include "Geometry.h"
#include "Language.h"
#include "Limits.h"
#include "Reason.h"
#include "Summary.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plotlang {

class ParserBase;

struct ReaderOptions {
  Language language = Language::kUnknown;  // kUnknown: told from the first bytes
  double gpglStepMm = kGraphtecStepMm;
  Limits limits;
};

class Reader {
 public:
  // `also`, when given, is handed every segment as well (not owned; it must
  // outlive the reader's Feed and Finish calls).
  explicit Reader(ReaderOptions options = {}, SegmentSink* also = nullptr);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Reads the next bytes of the job. False once the job is not understood;
  // later calls then do nothing.
  bool Feed(std::span<const unsigned char> bytes);
  // The end of the job. True when all of it was understood.
  bool Finish();

  bool failed() const { return failed_; }
  // Why the job is not understood, for people, in the language `translate`
  // gives (nullptr: English); "" while it is understood.
  std::string reason(Translate translate = nullptr) const { return ReasonText(reason_, translate); }
  // The same in its parts.
  const Reason& failure() const { return reason_; }
  Language language() const { return language_; }
  // Units in millimetres of the language found (1 while none is).
  double MmPerUnit() const;
  // The figures of the segments read so far.
  const Summary& summary() const;
  std::uint64_t bytesRead() const { return offset_; }

 private:
  class Fanout;
  bool Start(Language language);
  bool FeedParser(std::span<const unsigned char> bytes);
  bool Failure(const Reason& reason);

  ReaderOptions options_;
  SegmentSink* also_;
  Language language_;
  std::unique_ptr<Fanout> fanout_;
  std::unique_ptr<ParserBase> parser_;
  std::vector<unsigned char> prefix_;  // held until the language is known
  std::uint64_t offset_ = 0;           // bytes fed
  std::uint64_t parsed_ = 0;           // bytes handed to the parser
  bool failed_ = false;
  bool finished_ = false;
  Reason reason_;
};

}  // namespace plotlang
