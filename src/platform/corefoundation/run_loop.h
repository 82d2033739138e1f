// SPDX-License-Identifier: GPL-3.0-or-later
// Run-loop sources made of file descriptors.
//
// A source names the descriptors it waits on and what to do when one of them
// is ready. The thread's run loop collects the descriptors of every source
// added in the default mode (Prepare), somebody waits on them (poll() in the
// headless screen, socket notifiers under Qt), and Dispatch runs the sources
// whose descriptors came back ready. WaitNextEvent and EventAvail do this;
// RunOnce is the whole cycle for callers that have no screen.
#pragma once

#include "../private_header.h"

#include "corefoundation/cf_object.h"

#include <poll.h>

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform::cf {

class RunLoopSource : public Object {
 public:
  RunLoopSource() : Object(TypeId::kRunLoopSource) {}

  // Appends the descriptors this source waits on (fd and events).
  virtual void CollectPollFds(std::vector<pollfd>& fds) = 0;
  // How long the source may wait at most before Perform must run even with
  // nothing ready (a library's internal time-outs); nullopt for no limit.
  virtual std::optional<std::chrono::milliseconds> NextTimeout() { return std::nullopt; }
  // Runs the source. `ready` holds this source's descriptors with the revents
  // that came back; it is empty when the source's time-out ran out.
  virtual void Perform(std::span<const pollfd> ready) = 0;
  // True for a source the platform keeps on the run loop for the whole run.
  virtual bool KeptForTheRun() const { return false; }
  // True for a source that turns ready when what the menus list (ports,
  // cutters) came or went: a menu open meanwhile closes (MenuSelect).
  virtual bool ChangesListedDevices() const { return false; }
};

class RunLoop final : public Object {
 public:
  RunLoop() : Object(TypeId::kRunLoop) {}
  ~RunLoop() override;

  void Add(RunLoopSource* source);
  void Remove(RunLoopSource* source);
  bool Contains(const RunLoopSource* source) const;
  bool empty() const { return sources_.empty(); }
  // The sources added, besides those kept for the whole run.
  size_t CountedSources() const;

  // The descriptors of every source, and which source owns which range.
  struct PollSet {
    std::vector<pollfd> fds;
    std::vector<std::pair<RunLoopSource*, std::pair<size_t, size_t>>> owners;  // source, [begin, end)
    std::optional<std::chrono::milliseconds> timeout;                          // the smallest source time-out
  };
  PollSet Prepare() const;
  // Runs every source that is still added and whose descriptors have revents
  // (or whose time-out ran out: pass timedOut). True when any source ran.
  bool Dispatch(const PollSet& polled, bool timedOut);
  // Prepare, poll() for at most `timeout`, Dispatch. True when any source ran.
  bool RunOnce(std::chrono::milliseconds timeout);

 private:
  std::vector<RunLoopSource*> sources_;  // each retained while added
};

// The calling thread's run loop.
RunLoop& CurrentRunLoop();
// The run loop of the process's main thread (the calling thread's when it is
// the main thread). Only the main thread runs it.
RunLoop& MainRunLoop();

}  // namespace platform::cf
