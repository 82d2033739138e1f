// SPDX-License-Identifier: GPL-3.0-or-later
#include "Reader.h"

#include "GpglParser.h"
#include "HpglParser.h"

#include <algorithm>

namespace plotlang {
namespace {

constexpr const char* kNoCommandFirst = LocalizableText("ReaderReason", "it starts with no HP-GL or GP-GL command");

}  // namespace

// The summary's collector and the caller's sink, as one sink for the parser.
class Reader::Fanout : public SegmentSink {
 public:
  Fanout(double mmPerUnit, SegmentSink* also) : collector(mmPerUnit), also_(also) {}
  void Take(const Segment& segment) override {
    collector.Take(segment);
    if (also_) also_->Take(segment);
  }
  SummaryCollector collector;

 private:
  SegmentSink* also_;
};

Reader::Reader(ReaderOptions options, SegmentSink* also)
    : options_(options), also_(also), language_(options.language), fanout_(std::make_unique<Fanout>(1, nullptr)) {
  if (!(options_.gpglStepMm > 0 && options_.gpglStepMm <= 10)) options_.gpglStepMm = kGraphtecStepMm;
  if (language_ != Language::kUnknown) Start(language_);
}

Reader::~Reader() = default;

double Reader::MmPerUnit() const {
  switch (language_) {
    case Language::kHpgl:
      return 1 / kHpglUnitsPerMm;
    case Language::kGpgl:
      return options_.gpglStepMm;
    default:
      return 1;
  }
}

const Summary& Reader::summary() const { return fanout_->collector.summary(); }

bool Reader::Failure(const Reason& reason) {
  if (!failed_) {
    failed_ = true;
    reason_ = reason;
  }
  return false;
}

bool Reader::Start(Language language) {
  language_ = language;
  fanout_ = std::make_unique<Fanout>(MmPerUnit(), also_);
  if (language == Language::kHpgl)
    parser_ = std::make_unique<HpglParser>(*fanout_, options_.limits);
  else
    parser_ = std::make_unique<GpglParser>(*fanout_, options_.limits);
  return true;
}

bool Reader::FeedParser(std::span<const unsigned char> bytes) {
  if (!parser_->Feed(bytes.data(), bytes.size(), parsed_)) return Failure(parser_->reason());
  parsed_ += bytes.size();
  return true;
}

bool Reader::Feed(std::span<const unsigned char> bytes) {
  if (failed_ || finished_) return false;
  offset_ += bytes.size();
  if (parser_) return FeedParser(bytes);
  // The language is not known yet: keep the first bytes until it is.
  const std::size_t room = options_.limits.detectLength - prefix_.size();
  const std::size_t keep = std::min(room, bytes.size());
  prefix_.insert(prefix_.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(keep));
  const Detection found = DetectLanguage(prefix_, false);
  if (!found.decided) {
    if (prefix_.size() < options_.limits.detectLength) return true;
    return Failure(Reason::WithNumber(
        LocalizableText("ReaderReason", "no HP-GL or GP-GL command in its first %s bytes"), prefix_.size()));
  }
  if (found.language == Language::kUnknown) return Failure(Reason::Plain(kNoCommandFirst));
  Start(found.language);
  std::vector<unsigned char> held;
  held.swap(prefix_);
  return FeedParser(held) && FeedParser(bytes.subspan(keep));
}

bool Reader::Finish() {
  if (failed_ || finished_) return !failed_ && finished_;
  if (!parser_) {
    const Detection found = DetectLanguage(prefix_, true);
    if (found.language == Language::kUnknown)
      return Failure(Reason::Plain(prefix_.empty() ? LocalizableText("ReaderReason", "it is empty") : kNoCommandFirst));
    Start(found.language);
    std::vector<unsigned char> held;
    held.swap(prefix_);
    if (!FeedParser(held)) return false;
  }
  finished_ = true;
  if (!parser_->Finish()) return Failure(parser_->reason());
  return true;
}

}  // namespace plotlang
