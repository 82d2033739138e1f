// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a whole file the way the Send command does: open the data fork,
// take its size, one block of that size, one read, close.
#include "Files.h"
#include "MacMemory.h"
#include "toolbox/file_refs.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string MakeFile(long size) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir ? dir : "/tmp") + "/plotfeed-read-bench-" + std::to_string(size);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> chunk(1 << 16, 'x');
  for (long left = size; left > 0; left -= long(chunk.size()))
    if (::write(fd, chunk.data(), size_t(left < long(chunk.size()) ? left : long(chunk.size()))) < 0) break;
  ::close(fd);
  return path;
}

void BM_LoadWholeFile(benchmark::State& state) {
  const long size = state.range(0);
  std::string path = MakeFile(size);
  FSRef ref = *platform::files::MakeFileRef(path);
  HFSUniStr255 fork;
  FSGetDataForkName(&fork);
  for (auto _ : state) {
    FSIORefNum refNum = 0;
    if (FSOpenFork(&ref, fork.length, fork.unicode, fsRdPerm, &refNum) != noErr) {
      state.SkipWithError("open failed");
      break;
    }
    SInt32 eof = 0;
    SetFPos(refNum, fsFromStart, 0);
    GetEOF(refNum, &eof);
    Handle data = NewHandle(eof);
    HLockHi(data);
    SInt32 count = eof;
    FSRead(refNum, &count, *data);
    HUnlock(data);
    FSClose(refNum);
    benchmark::DoNotOptimize(**data);
    DisposeHandle(data);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
  ::unlink(path.c_str());
}

}  // namespace

// 10 KB: a small sign; 1 MB: a typical job; 64 MB: far beyond what cutters take.
BENCHMARK(BM_LoadWholeFile)->Arg(10 << 10)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);
