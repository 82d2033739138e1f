// SPDX-License-Identifier: GPL-3.0-or-later
// The cutter languages reader: its speed on one core, on large generated
// HP-GL and GP-GL jobs held in memory and fed in 64 KiB chunks, as the send
// programs read a job; and its peak memory on a 1 GiB job that comes
// through a pipe from a generator in another process, so that nothing of it
// is ever stored.
//
//   plotlang_bench                     both measurements
//   plotlang_bench --generate BYTES    a job of about BYTES on stdout
//   plotlang_bench --read              reads a job on stdin and reports
#include "Reader.h"
#include "bench_support.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// A job built block by block: paths of eight points with the pen down,
// every 16th with a label, every 64th a circle and an arc, coordinates
// spread over a metre and a half.
class JobGenerator {
 public:
  explicit JobGenerator(plotlang::Language language) : language_(language) {}

  // The next part of the job, about `size` bytes.
  std::string Next(std::size_t size) {
    std::string text;
    text.reserve(size + 512);
    if (!started_) {
      text += language_ == plotlang::Language::kHpgl ? "IN;SP1;"
                                                     : "\x1b\x04"
                                                       "FN0\x03";
      started_ = true;
    }
    while (text.size() < size) AppendPath(text);
    return text;
  }

 private:
  int Coordinate() {
    state_ = state_ * 1103515245u + 12345u;
    return int((state_ >> 8) % 60000);
  }

  void AppendPath(std::string& text) {
    char number[32];
    const bool hpgl = language_ == plotlang::Language::kHpgl;
    std::snprintf(number, sizeof number,
                  hpgl ? "PU%d,%d;PD"
                       : "M%d,%d\x03"
                         "D",
                  Coordinate(), Coordinate());
    text += number;
    for (int i = 0; i < 8; ++i) {
      std::snprintf(number, sizeof number, i == 0 ? "%d,%d" : ",%d,%d", Coordinate(), Coordinate());
      text += number;
    }
    text += hpgl ? ";" : "\x03";
    ++paths_;
    if (paths_ % 16 == 0) text += hpgl ? "LBPart 12 of the sign\x03" : "PPart 12 of the sign\x03";
    if (hpgl && paths_ % 64 == 0) text += "CI400;AA1000,1000,90;";
  }

  plotlang::Language language_;
  bool started_ = false;
  unsigned state_ = 31;
  unsigned long paths_ = 0;
};

int Generate(std::uint64_t bytes) {
  JobGenerator generator(plotlang::Language::kHpgl);
  std::uint64_t written = 0;
  while (written < bytes) {
    const std::string part = generator.Next(kChunk);
    std::size_t at = 0;
    while (at < part.size()) {
      const ssize_t n = write(STDOUT_FILENO, part.data() + at, part.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return 1;
      at += std::size_t(n);
    }
    written += part.size();
  }
  return 0;
}

int ReadStandardInput() {
  plotlang::Reader reader;
  std::vector<unsigned char> buffer(kChunk);
  const double cpuStart = bench::ThreadCpuSeconds();
  const auto start = bench::Clock::now();
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.Feed({buffer.data(), std::size_t(n)});
  }
  const bool understood = reader.Finish();
  const double seconds = bench::Seconds(bench::Clock::now() - start);
  const double cpu = bench::ThreadCpuSeconds() - cpuStart;
  const double mib = double(reader.bytesRead()) / (1024 * 1024);
  std::printf(
      "  %.0f MiB through a pipe: %s, %llu paths, peak resident memory %.1f MiB; %.0f MiB/s of wall time "
      "(the generator's pace), %.0f MiB/s of the reader's CPU time\n",
      mib, understood ? "understood" : reader.reason().c_str(), static_cast<unsigned long long>(reader.summary().paths),
      bench::PeakRssMiB(), mib / seconds, mib / cpu);
  return understood ? 0 : 1;
}

// The reader over a job in memory, `runs` times: MiB/s of wall time.
void MeasureSpeed(plotlang::Language language, std::size_t size, int runs) {
  JobGenerator generator(language);
  const std::string job = generator.Next(size);
  std::vector<double> rates;
  unsigned long long paths = 0;
  for (int run = 0; run < runs; ++run) {
    plotlang::Reader reader;
    const auto start = bench::Clock::now();
    for (std::size_t at = 0; at < job.size(); at += kChunk) {
      const std::size_t take = std::min(kChunk, job.size() - at);
      reader.Feed({reinterpret_cast<const unsigned char*>(job.data()) + at, take});
    }
    if (!reader.Finish()) {
      std::printf("  not understood: %s\n", reader.reason().c_str());
      return;
    }
    rates.push_back(double(job.size()) / (1024 * 1024) / bench::Seconds(bench::Clock::now() - start));
    paths = reader.summary().paths;
  }
  std::printf("  %s, %zu MiB (%llu paths) in memory: %s MiB/s\n", std::string(plotlang::LanguageName(language)).c_str(),
              job.size() / (1024 * 1024), paths, bench::Format(bench::Summarize(rates), 0).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) return Generate(std::strtoull(argv[2], nullptr, 10));
  if (argc == 2 && std::strcmp(argv[1], "--read") == 0) return ReadStandardInput();

  std::printf("plotlang_bench (build type %s): the cutter languages reader on one core\n", PLOTFEED_BUILD_TYPE);
  MeasureSpeed(plotlang::Language::kHpgl, 128 << 20, 5);
  MeasureSpeed(plotlang::Language::kGpgl, 128 << 20, 5);
  std::fflush(stdout);
  const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
  char path[4096];
  const ssize_t length = readlink(self.c_str(), path, sizeof path - 1);
  if (length <= 0) return 1;
  path[length] = '\0';
  const std::string command = std::string("'") + path + "' --generate 1073741824 | '" + path + "' --read";
  return std::system(command.c_str()) == 0 ? 0 : 1;
}
