// SPDX-License-Identifier: GPL-3.0-or-later
// What one progress update costs a transfer on the headless screen: the bar,
// the text, the redraw of the text's item and an event poll that finds
// nothing (sleep 0). The transfer jobs make one update per 256-byte chunk.
#include "ProgressDialog.h"

#include <benchmark/benchmark.h>

namespace {

void BM_UpdateProgressIndicator(benchmark::State& state) {
  ProgressDialog progress;
  const long total = 1 << 20;
  if (!progress.CreateDialog(total, CFSTR("job.plt"))) {
    state.SkipWithError("no dialog");
    return;
  }
  long done = 0;
  for (auto _ : state) {
    done = (done + 256) % total;
    benchmark::DoNotOptimize(progress.UpdateProgressIndicator(done, total, 0));
  }
}

}  // namespace

BENCHMARK(BM_UpdateProgressIndicator)->Unit(benchmark::kMicrosecond);
