// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-printer against plotfeed-send, to the same emulated USB cutter:
//   throughput: a job through IPP (ipptool Print-Job) and through the
//     sender, each timed on the cutter's own log (first submission to last
//     completion) and end to end (the client's start to the last completion);
//   the time from Print-Job to the first byte at the cutter;
//   the printer's peak memory (VmHWM) after a small and after a large job;
//   the time from Cancel-Job (ipptool's start) to the cutter let go, while
//   the cutter holds a write.
// Usage: printer_bench [--size-mib N] [--runs N]
#include "bench_support.h"
#include "emulated_usb.h"
#include "printer_app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using namespace std::chrono_literals;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "printer_bench: %s\n", why.c_str());
  std::exit(1);
}

double DeviceSeconds(const support::EmulatedCutter& cutter, std::size_t first) {
  const auto times = cutter.TransferTimes();
  if (times.size() <= first) return 0;
  return bench::Seconds(times.back().completed - times[first].submitted);
}

bool ArrivedWhole(const support::EmulatedCutter& cutter, std::size_t before, const std::vector<unsigned char>& job) {
  const auto bytes = cutter.Bytes();
  return bytes.size() >= before + job.size() && std::equal(job.begin(), job.end(), bytes.begin() + long(before));
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t mib = 8;
  int runs = 2;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--size-mib")) mib = std::strtoul(argv[i + 1], nullptr, 10);
    if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
  }
  std::printf("build: %s\n", PLOTFEED_BUILD_TYPE);
  char dirTemplate[] = "/tmp/plotfeed-printer-bench-XXXXXX";
  const std::string dir = mkdtemp(dirTemplate);
  setenv("TMPDIR", dir.c_str(), 1);

  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::size_t size = mib << 20;  // a multiple of 32: no fill
  const std::string path = bench::MakeJobFile(dir, "big.plt", size);
  const std::string small = bench::MakeJobFile(dir, "small.plt", 64 << 10);
  const auto job = bench::ReadWhole(path);

  printer_test::PrinterApp app;
  const std::string uri = app.WaitForPrinter("Roland-Test Cutter");
  if (uri.empty()) Fail("no printer: " + app.Log());

  auto print = [&](const std::string& file) {
    const std::size_t before = cutter.Bytes().size();
    const std::size_t logged = cutter.TransferTimes().size();
    // Counted in writes, which costs the cutter nothing to answer while it
    // takes the job (its bytes would be copied on every look).
    const int writes = cutter.SubmittedWrites() + int((bench::ReadWhole(file).size() + 255) / 256);
    const auto start = Clock::now();
    const support::ChildRun run =
        printer_test::Ipptool({"-f", file, "-d", "filetype=application/vnd.hp-HPGL", uri, "print-job.test"});
    if (run.status != 0) Fail("Print-Job failed: " + run.out + run.err);
    if (!printer_test::WaitUntil([&] { return cutter.SubmittedWrites() >= writes && cutter.InFlight() == 0; },
                                 std::chrono::minutes(10)))
      Fail("the job did not arrive");
    const auto times = cutter.TransferTimes();
    struct Timing {
      double device, endToEnd, firstByte;
      std::size_t before;
    } timing{DeviceSeconds(cutter, logged), bench::Seconds(times.back().completed - start),
             bench::Seconds(times[logged].submitted - start), before};
    return timing;
  };

  // The printer's memory after a small job, before any large one.
  print(small);
  const double smallPeak = bench::PeakRssMiB(app.pid());

  std::vector<double> ippRate, ippEndRate, sendRate, sendEndRate, ratio, endRatio, firstByte;
  for (int run = 0; run < runs; ++run) {
    const auto ipp = print(path);
    if (!ArrivedWhole(cutter, ipp.before, job)) Fail("the IPP job arrived changed");

    const std::size_t before = cutter.Bytes().size();
    const std::size_t logged = cutter.TransferTimes().size();
    const auto start = Clock::now();
    support::ChildOptions child;
    child.limit = std::chrono::minutes(10);
    const support::ChildRun sent = support::RunChild({PLOTFEED_SEND, "--quiet", "usb:1-1", path}, child);
    if (sent.status != 0) Fail("plotfeed-send failed: " + sent.err);
    if (!ArrivedWhole(cutter, before, job)) Fail("the sender's job arrived changed");
    const double sendDevice = DeviceSeconds(cutter, logged);
    const double sendEnd = bench::Seconds(cutter.TransferTimes().back().completed - start);

    const double kib = size / 1024.0;
    ippRate.push_back(kib / ipp.device);
    ippEndRate.push_back(kib / ipp.endToEnd);
    sendRate.push_back(kib / sendDevice);
    sendEndRate.push_back(kib / sendEnd);
    ratio.push_back(sendDevice / ipp.device);
    endRatio.push_back(sendEnd / ipp.endToEnd);
    firstByte.push_back(ipp.firstByte * 1000);
  }
  const double largePeak = bench::PeakRssMiB(app.pid());

  // Cancel-Job while the cutter holds a write: until the cutter is let go.
  std::vector<double> cancelMs;
  cutter.HoldEveryWrite(true);
  for (int run = 0; run < 3; ++run) {
    const int submitted = cutter.SubmittedWrites();
    const support::ChildRun printed =
        printer_test::Ipptool({"-tv", "-f", small, "-d", "filetype=application/vnd.hp-HPGL", uri, "print-job.test"});
    const std::string id = printer_test::IppValue(printed.out, "job-id");
    if (id.empty()) Fail("Print-Job failed: " + printed.out);
    if (!printer_test::WaitUntil([&] { return cutter.SubmittedWrites() > submitted && cutter.Claimed(); }, 60s))
      Fail("the held job did not start");
    const auto start = Clock::now();
    printer_test::Ipptool({"-d", "job_id=" + id, uri, printer_test::IppFile("cancel-job.test")});
    if (!printer_test::WaitUntil([&] { return !cutter.Claimed(); }, 30s)) Fail("the cancel did not end the write");
    cancelMs.push_back(bench::Seconds(Clock::now() - start) * 1000);
  }
  cutter.HoldEveryWrite(false);

  std::printf("\n%zu MiB to the emulated USB cutter, %d runs (KiB/s; median (min-max))\n", mib, runs);
  std::printf("  through IPP, on the cutter's log:          %s\n", bench::Format(bench::Summarize(ippRate), 1).c_str());
  std::printf("  plotfeed-send, on the cutter's log:        %s\n",
              bench::Format(bench::Summarize(sendRate), 1).c_str());
  std::printf("  IPP / plotfeed-send, on the cutter's log:  %s\n", bench::Format(bench::Summarize(ratio), 3).c_str());
  std::printf("  through IPP, end to end:                   %s\n",
              bench::Format(bench::Summarize(ippEndRate), 1).c_str());
  std::printf("  plotfeed-send, end to end:                 %s\n",
              bench::Format(bench::Summarize(sendEndRate), 1).c_str());
  std::printf("  IPP / plotfeed-send, end to end:           %s\n",
              bench::Format(bench::Summarize(endRatio), 3).c_str());
  std::printf("  Print-Job to the first byte (ms):          %s\n",
              bench::Format(bench::Summarize(firstByte), 1).c_str());
  std::printf("  Cancel-Job during a held write, to the cutter let go (ms): %s\n",
              bench::Format(bench::Summarize(cancelMs), 1).c_str());
  std::printf("  plotfeed-printer's peak resident set (MiB): %.1f after a 64 KiB job, %.1f after the %zu MiB jobs\n",
              smallPeak, largePeak, mib);
  app.Stop();
  std::filesystem::remove_all(dir);
  return 0;
}
