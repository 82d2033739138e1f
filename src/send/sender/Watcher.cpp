// SPDX-License-Identifier: GPL-3.0-or-later
#include "Watcher.h"

#include "CancelSignals.h"
#include "DeviceCatalog.h"
#include "FailureText.h"
#include "JobCheck.h"
#include "JobInput.h"
#include "LineSettings.h"
#include "SendFailure.h"
#include "SendLoop.h"
#include "SenderHistory.h"
#include "WatchFolder.h"
#include "WatchLog.h"
#include "WatchOptions.h"
#include "WatchRecord.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>

namespace sender {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitStopped = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// How often an absent or busy device is tried again, and the longest idle
// wait between two looks at a stop request that came to another thread.
constexpr int kRetryMs = 1000;

const char* const kSelf = "plotfeed-send";

std::string Quoted(const std::string& name) { return "\xE2\x80\x9C" + name + "\xE2\x80\x9D"; }
std::string JobWords(const std::string& name) { return "File " + Quoted(PrintableName(name)); }

const char* SignalName(int signalNumber) {
  switch (signalNumber) {
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "SIGTERM";
  }
}

int Fail(const std::string& text, int status = kExitFailed) {
  std::cerr << kSelf << ": " << text << "\n";
  return status;
}

std::string WhatItIs(mode_t mode) {
  if (S_ISLNK(mode)) return "is a symbolic link, which is not followed";
  if (S_ISFIFO(mode)) return "is a FIFO (a named pipe), not a file: it was not read";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file: it was not read";
  if (S_ISSOCK(mode)) return "is a socket, not a file: it was not read";
  return "is not a regular file: it was not read";
}

// Waits up to `ms` for an inotify event; a stop request ends it at once. The
// signals are blocked from the look at the request to the wait, so that one
// coming between the two is not missed.
void WaitForEvents(int events, int ms) {
  sigset_t stops, before;
  sigemptyset(&stops);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signalNumber);
  sigprocmask(SIG_BLOCK, &stops, &before);
  if (!send::CancelRequested()) {
    pollfd ready{events, POLLIN, 0};
    const timespec wait{ms / 1000, long(ms % 1000) * 1000000L};
    ppoll(&ready, 1, &wait, &before);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// The device TARGET names, looked up again whenever it is not at hand.
class Target {
 public:
  bool Parse(const SenderOptions& options, std::string& error) {
    text_ = options.device;
    if (text_.rfind(std::string(send::kUriScheme) + ":", 0) == 0) {
      address_ = send::ParseDeviceUri(text_, error);
      if (!address_) return false;
      if (address_->hasLineSettings) line_ = address_->line;
    }
    for (const auto& [name, value] : options.line) send::SetLineOption(line_, name, value, error);
    hasLineOptions_ = !options.line.empty();
    if (hasLineOptions_ && ((address_ && address_->kind == send::DeviceAddress::Kind::kUsb) ||
                            (!address_ && text_.rfind("usb:", 0) == 0))) {
      error = "--" + options.line.front().first + ": line settings apply to serial ports only, and " + text_ +
              " is a USB cutter";
      return false;
    }
    return true;
  }

  // The device now, or null when it is not attached.
  const send::CatalogEntry* Find() {
    if (found_) return &*found_;
    const std::vector<send::CatalogEntry> devices = send::DiscoverDevices();
    const send::CatalogEntry* entry =
        address_ ? send::FindByAddress(devices, *address_) : send::FindByName(devices, text_);
    if (entry) found_ = *entry;
    return found_ ? &*found_ : nullptr;
  }
  // The device failed to open: it may have gone, or come back elsewhere.
  void Forget() { found_.reset(); }

  const std::string& text() const { return text_; }
  const SerialPortInfoRecord& line() const { return line_; }
  bool hasLineOptions() const { return hasLineOptions_; }

 private:
  std::string text_;
  std::optional<send::DeviceAddress> address_;
  SerialPortInfoRecord line_ = send::kDefaultLineSettings;
  bool hasLineOptions_ = false;
  std::optional<send::CatalogEntry> found_;
};

class Watcher {
 public:
  Watcher(const SenderOptions& options, HotFolder& folder, Target& target)
      : options_(options), folder_(folder), target_(target), log_(options.quiet) {}

  int Run();

 private:
  enum class Step { kNext, kRetry, kEnd };

  bool Recover(std::string& error);
  Step SendFront(const std::string& name);
  Step Refuse(const std::string& name, const char* outcome, const std::string& reason, std::uint64_t size);
  void Waiting(const std::string& why);
  bool Record(const JobIdentity& job, bool whole, const std::string& reason);

  const SenderOptions& options_;
  HotFolder& folder_;
  Target& target_;
  WatchLog log_;
  bool waiting_ = false;
  int status_ = kExitStopped;
};

void Watcher::Waiting(const std::string& why) {
  if (waiting_) return;
  waiting_ = true;
  log_.Say("waiting " + target_.text() + ": " + why);
}

// Moves the job out of the folder: into sent/, or into failed/ beside its
// reason. The file under the name must still be the one that was sent: a
// job saved again under the same name meanwhile stays for its own turn.
bool Watcher::Record(const JobIdentity& job, bool whole, const std::string& reason) {
  struct stat now {};
  std::string error;
  if (fstatat(folder_.folder(), job.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
      std::uint64_t(now.st_dev) != job.device || std::uint64_t(now.st_ino) != job.inode) {
    // Removed, or replaced by a new job of the same name that waits for
    // its own turn: nothing to move.
    if (ClearJournal(folder_.folder(), error)) return true;
    Fail(error);
    return false;
  }
  const auto moved = whole ? MoveJob(folder_.folder(), job.name, folder_.sent(), std::nullopt, error)
                           : MoveJob(folder_.folder(), job.name, folder_.failed(), reason, error);
  if (!moved) {
    // Left in the folder, it must not go again at the next start.
    std::string ignored;
    if (whole) WriteJournal(folder_.folder(), {JournalEntry::State::kSent, job}, ignored);
    Fail("cannot move " + JobWords(job.name) + " into " + (whole ? "sent/" : "failed/") + ": " + error +
         "; it stays in the folder and is not sent again");
    return false;
  }
  if (!ClearJournal(folder_.folder(), error)) {
    Fail(error);
    return false;
  }
  return true;
}

// A job that the journal names was under way when the watcher stopped
// without finishing it: the cutter may hold part of it, so it is not sent
// again but moved aside (or, when it had gone whole, into sent/).
bool Watcher::Recover(std::string& error) {
  const std::optional<JournalEntry> entry = ReadJournal(folder_.folder());
  if (!entry) return ClearJournal(folder_.folder(), error);
  struct stat info {};
  if (fstatat(folder_.folder(), entry->job.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
      !SameFile(IdentityOf(info, entry->job.name), entry->job))
    return ClearJournal(folder_.folder(), error);  // moved before the stop, or a new job of that name
  const bool whole = entry->state == JournalEntry::State::kSent;
  const std::string reason = JobWords(entry->job.name) +
                             ": the watcher stopped while it was being sent; the cutter may hold part of it, so it "
                             "was not sent again.\n";
  if (!Record(entry->job, whole, reason)) return false;
  log_.Job(whole ? "sent" : "interrupted", whole ? entry->job.size : 0, entry->job.size, 0, entry->job.name);
  return true;
}

Watcher::Step Watcher::Refuse(const std::string& name, const char* outcome, const std::string& reason,
                              std::uint64_t size) {
  std::string error;
  if (!MoveJob(folder_.folder(), name, folder_.failed(), reason + "\n", error)) {
    status_ = Fail("cannot move " + JobWords(name) + " into failed/: " + error);
    return Step::kEnd;
  }
  std::cerr << kSelf << ": " << reason << "\n";
  log_.Job(outcome, 0, size, 0, name);
  return Step::kNext;
}

Watcher::Step Watcher::SendFront(const std::string& name) {
  struct stat info {};
  if (fstatat(folder_.folder(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Step::kNext;  // gone
  if (S_ISDIR(info.st_mode)) return Step::kNext;
  if (!S_ISREG(info.st_mode)) return Refuse(name, "refused", JobWords(name) + " " + WhatItIs(info.st_mode) + ".", 0);
  if (info.st_size == 0) return Refuse(name, "empty", JobWords(name) + " is empty: nothing was sent.", 0);

  // Opened without following a link and without waiting on a FIFO; then it
  // must be the regular file that was looked at.
  const int fd = openat(folder_.folder(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Step::kNext;
    Str255 text;
    DescribeSendFailure(errno, JobWords(name).c_str(), text, kSendFailureFile);
    return Refuse(name, "refused", std::string(reinterpret_cast<const char*>(text + 1), text[0]),
                  std::uint64_t(info.st_size));
  }
  struct stat before {};
  if (fstat(fd, &before) != 0 || !S_ISREG(before.st_mode) || before.st_ino != info.st_ino ||
      before.st_dev != info.st_dev) {
    close(fd);
    return Step::kRetry;  // replaced just now: look again
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!options_.force) {
    send::JobInput look(fd);
    if (const auto refusal = send::NoCutterJob(look, JobWords(name), {})) {
      close(fd);
      return Refuse(name, "refused", *refusal, std::uint64_t(info.st_size));
    }
  }

  const send::CatalogEntry* device = target_.Find();
  if (!device) {
    close(fd);
    Waiting("not attached");
    return Step::kRetry;
  }
  if (device->kind == send::CatalogEntry::Kind::kUsb && target_.hasLineOptions()) {
    close(fd);
    status_ = Fail(target_.text() + " is a USB cutter: line settings apply to serial ports only", kExitUsage);
    return Step::kEnd;
  }

  const JobIdentity job = IdentityOf(before, name);
  std::string error;
  if (!WriteJournal(folder_.folder(), {JournalEntry::State::kSending, job}, error)) {
    close(fd);
    status_ = Fail(error + "; nothing was sent");
    return Step::kEnd;
  }
  if (send::CancelRequested()) {
    // Stopped before it started: the job waits for the next watch.
    close(fd);
    if (ClearJournal(folder_.folder(), error)) return Step::kRetry;
    status_ = Fail(error);
    return Step::kEnd;
  }
  send::JobInput input(fd);
  send::SendHooks hooks;
  hooks.cancelled = [] { return send::CancelRequested(); };
  // A busy cutter is tried again after a wait that a stop ends.
  hooks.usbOpen = &send::kUSBOpenUntilCancelled;
  const auto started = Clock::now();
  send::SendOutcome outcome = device->kind == send::CatalogEntry::Kind::kSerial
                                  ? send::SendToSerialPort(device->serialRecord, target_.line(), input, hooks)
                                  : send::SendToCutter(device->usbRecord, input, hooks);
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

  if (outcome.stage == send::SendOutcome::Stage::kOpen) {
    // Nothing of the job was read: it waits for the device.
    close(fd);
    const std::string why = send::DescribeOutcome(outcome, device->Where(), JobWords(name));
    if (!ClearJournal(folder_.folder(), error)) {
      status_ = Fail(error);
      return Step::kEnd;
    }
    // An unplugged device fails to open before the list knows it has gone.
    target_.Forget();
    if (!send::CancelRequested()) Waiting(target_.Find() ? why : "not attached");
    return Step::kRetry;
  }
  if (waiting_) {
    waiting_ = false;
    log_.Say("ready " + target_.text());
  }
  // The input stops at a change it sees; one after its last read (a byte
  // appended at the very end) is seen here. Either way the cutter did not
  // get the job that was saved.
  struct stat after {};
  if (outcome.stage == send::SendOutcome::Stage::kDone &&
      (fstat(fd, &after) != 0 || after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
       after.st_mtim.tv_nsec != before.st_mtim.tv_nsec || outcome.sent != job.size))
    outcome.stage = send::SendOutcome::Stage::kChanged;
  close(fd);

  const std::string count = std::to_string(outcome.sent) + " of " + std::to_string(job.size) + " bytes";
  std::string reason;
  const char* word = "sent";
  if (outcome.stage == send::SendOutcome::Stage::kCancelled) {
    word = "stopped";
    reason = JobWords(name) + ": stopped by " + SignalName(send::CancelSignal()) + " after " + count + ".";
  } else if (outcome.stage != send::SendOutcome::Stage::kDone) {
    word = "failed";
    reason = send::DescribeOutcome(outcome, device->Where(), JobWords(name));
  }
  const bool whole = reason.empty();
  if (!whole && outcome.stage != send::SendOutcome::Stage::kCancelled) reason += "\n" + count + " had been sent.";
  if (!Record(job, whole, reason + "\n")) {
    status_ = kExitFailed;
    return Step::kEnd;
  }
  log_.Job(word, outcome.sent, job.size, seconds, name);
  std::string unrecorded;
  if (!RecordInHistory({"plotfeed-send --watch", name, folder_.path() + (whole ? "/sent/" : "/failed/") + name,
                        job.size, device->Where(), word, outcome.sent, seconds, reason},
                       unrecorded))
    log_.Say("the job history was not written: " + unrecorded);
  if (outcome.stage == send::SendOutcome::Stage::kCancelled) {
    // A hang-up ends it as SIGTERM does, as it ends a single job.
    status_ = 128 + (send::CancelSignal() == SIGINT ? SIGINT : SIGTERM);
    return Step::kEnd;
  }
  if (!whole) {
    std::cerr << kSelf << ": " << reason << "\n";
    if (!options_.afterFailureContinue) {
      status_ = kExitFailed;
      return Step::kEnd;
    }
    target_.Forget();  // `device` is not used after this
  }
  return Step::kNext;
}

int Watcher::Run() {
  std::string error;
  if (!Recover(error)) return error.empty() ? kExitFailed : Fail(error);
  folder_.Scan();
  log_.Say("watching " + folder_.path() + " for " + target_.text());
  for (;;) {
    if (send::CancelRequested()) break;
    if (!folder_.TakeEvents(error)) return Fail(error);
    const std::optional<std::string> name = folder_.Front();
    if (!name) {
      WaitForEvents(folder_.events(), kRetryMs);
      continue;
    }
    const Step step = SendFront(*name);
    if (step == Step::kEnd) return status_;
    if (step == Step::kNext) {
      folder_.Pop();
    } else if (waiting_) {
      WaitForEvents(folder_.events(), kRetryMs);
    }
  }
  log_.Say(std::string("stopped watching: ") + SignalName(send::CancelSignal()));
  return kExitStopped;
}

}  // namespace

int RunWatch(SenderOptions options) {
  if (!options.watchConfig.empty()) {
    std::string error;
    if (!ReadWatchConfig(options.watchConfig, options, error)) return Fail(error, kExitUsage);
  }
  Target target;
  std::string error;
  if (!target.Parse(options, error)) return Fail(error, kExitUsage);
  std::optional<HotFolder> folder = HotFolder::Open(options.folder, error);
  if (!folder) return Fail(error);
  return Watcher(options, *folder, target).Run();
}

}  // namespace sender
