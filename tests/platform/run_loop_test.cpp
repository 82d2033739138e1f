// Run-loop sources made of descriptors: served when ready, retained while
// added, and safe to remove from inside a source.
#include "CoreFoundation.h"
#include "platform/run_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;
using platform::cf::CurrentRunLoop;

class PipeSource final : public platform::cf::RunLoopSource {
 public:
  explicit PipeSource(int* destroyed = nullptr) : destroyed_(destroyed) {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~PipeSource() override {
    close(fds_[0]);
    close(fds_[1]);
    if (destroyed_) ++*destroyed_;
  }
  void CollectPollFds(std::vector<pollfd>& fds) override { fds.push_back(pollfd{fds_[0], POLLIN, 0}); }
  void Perform(std::span<const pollfd> ready) override {
    char buffer[16];
    [[maybe_unused]] auto n = read(fds_[0], buffer, sizeof buffer);
    ++runs;
    readyCount = ready.size();
    if (onPerform) onPerform();
  }
  void Fire() { [[maybe_unused]] auto n = write(fds_[1], "x", 1); }

  int runs = 0;
  size_t readyCount = 0;
  std::function<void()> onPerform;

 private:
  int fds_[2];
  int* destroyed_;
};

}  // namespace

TEST(RunLoop, ServesOnlySourcesWhoseDescriptorsAreReady) {
  auto* idle = new PipeSource;
  auto* busy = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), idle, kCFRunLoopDefaultMode);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), busy, kCFRunLoopDefaultMode);
  busy->Fire();
  EXPECT_TRUE(CurrentRunLoop().RunOnce(1000ms));
  EXPECT_EQ(busy->runs, 1);
  EXPECT_EQ(busy->readyCount, 1u);
  EXPECT_EQ(idle->runs, 0);
  EXPECT_FALSE(CurrentRunLoop().RunOnce(0ms));
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), idle, kCFRunLoopDefaultMode);
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), busy, kCFRunLoopDefaultMode);
  CFRelease(idle);
  CFRelease(busy);
}

TEST(RunLoop, HoldsAReferenceWhileASourceIsAdded) {
  int destroyed = 0;
  auto* source = new PipeSource(&destroyed);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);  // once only
  CFRelease(source);
  EXPECT_EQ(destroyed, 0);
  EXPECT_TRUE(CFRunLoopContainsSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode));
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(CurrentRunLoop().empty());
}

TEST(RunLoop, ASourceMayRemoveItselfAndAnotherWhileItRuns) {
  int destroyed = 0;
  auto* first = new PipeSource(&destroyed);
  auto* second = new PipeSource(&destroyed);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), first, kCFRunLoopDefaultMode);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), second, kCFRunLoopDefaultMode);
  CFRelease(first);
  CFRelease(second);
  first->onPerform = [&] {
    CFRunLoopRemoveSource(CFRunLoopGetCurrent(), second, kCFRunLoopDefaultMode);
    CFRunLoopRemoveSource(CFRunLoopGetCurrent(), first, kCFRunLoopDefaultMode);
    EXPECT_EQ(destroyed, 1) << "the running source lives until it returns";
  };
  first->Fire();
  second->Fire();
  EXPECT_TRUE(CurrentRunLoop().RunOnce(1000ms));
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(CurrentRunLoop().empty());
}

TEST(RunLoop, RunOnceWaitsNoLongerThanItsTimeOut) {
  auto* source = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(CurrentRunLoop().RunOnce(50ms));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 45ms);
  EXPECT_LT(waited, 5s);
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRelease(source);
}
