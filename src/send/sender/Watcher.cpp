// SPDX-License-Identifier: GPL-3.0-or-later
#include "Watcher.h"

#include "LocalizedText.h"

#include "BusyNotice.h"
#include "CancelSignals.h"
#include "DeviceCatalog.h"
#include "FailureText.h"
#include "JobCheck.h"
#include "JobInput.h"
#include "LineSettings.h"
#include "SendFailure.h"
#include "NetworkSend.h"
#include "SendLoop.h"
#include "SenderHistory.h"
#include "WatchFolder.h"
#include "WatchLog.h"
#include "WatchOptions.h"
#include "WatchRecord.h"
#include "QuotedName.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

namespace sender {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitStopped = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// How often an absent device is looked for again while a job waits for it.
constexpr std::chrono::milliseconds kRetry{1000};
// How long a job must stay as it is, once closed, to be complete.
constexpr std::chrono::milliseconds kDefaultSettle{2000};

const char* const kSelf = "plotfeed-send";

std::string JobWords(const std::string& name) {
  return LocalizedText("Watcher", "File ") + Quoted(PrintableName(name));
}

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
  if (S_ISLNK(mode)) return LocalizedText("Watcher", "is a symbolic link, which is not followed");
  if (S_ISFIFO(mode)) return LocalizedText("Watcher", "is a FIFO (a named pipe), not a file: it was not read");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return LocalizedText("Watcher", "is a device, not a file: it was not read");
  if (S_ISSOCK(mode)) return LocalizedText("Watcher", "is a socket, not a file: it was not read");
  return LocalizedText("Watcher", "is not a regular file: it was not read");
}

// Waits for an inotify event or a stop request, until `until` when given.
// At rest nothing else ends the wait: the signal handler writes to the wake
// descriptor, so a signal that came just before the wait ends it too.
void WaitForEvents(int events, std::optional<Clock::time_point> until) {
  if (send::CancelRequested()) return;
  pollfd ready[2] = {{events, POLLIN, 0}, {send::CancelWakeDescriptor(), POLLIN, 0}};
  int timeout = -1;
  if (until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
    if (left <= 0) return;
    timeout = int(std::min<long long>(left, 24LL * 3600 * 1000));
  }
  poll(ready, ready[1].fd >= 0 ? 2 : 1, timeout);
}

// The rename that moves a job out needs the right to remove it from the
// folder: in a folder with the sticky bit (a shared one, mode 1777) only the
// job's owner, the folder's and root have it.
bool CanMoveOut(int folder, const struct stat& job) {
  struct stat info {};
  if (fstat(folder, &info) != 0) return false;
  const uid_t self = geteuid();
  return !(info.st_mode & S_ISVTX) || job.st_uid == self || info.st_uid == self || self == 0;
}

const USBOpenBehaviour kBusyCutterOpen = {&send::WaitForBusyCutter, send::kUSBOpenUntilCancelled.cancelled};

// The device TARGET names, looked up again whenever it is not at hand.
class Target {
 public:
  bool Parse(const SenderOptions& options, std::string& error) {
    text_ = options.device;
    if (send::IsDeviceUri(text_)) {
      address_ = send::ParseDeviceUri(text_, error);
      if (!address_) return false;
      if (address_->hasLineSettings) line_ = address_->line;
    }
    for (const auto& [name, value] : options.line) send::SetLineOption(line_, name, value, error);
    hasLineOptions_ = !options.line.empty();
    const bool network = address_ && address_->kind == send::DeviceAddress::Kind::kNetwork;
    if (hasLineOptions_ && ((address_ && address_->kind == send::DeviceAddress::Kind::kUsb) ||
                            (!address_ && text_.rfind("usb:", 0) == 0) || network)) {
      error =
          "--" + options.line.front().first +
          LocalizedText("Watcher", ": line settings apply to serial ports only, and ") + text_ +
          (network ? LocalizedText("Watcher", " is a network cutter") : LocalizedText("Watcher", " is a USB cutter"));
      return false;
    }
    return true;
  }

  // The device now, or null when it is not attached.
  const send::CatalogEntry* Find() {
    if (found_) return &*found_;
    // A network cutter is not discovered: it is tried when a job goes.
    if (address_ && address_->kind == send::DeviceAddress::Kind::kNetwork)
      return &found_.emplace(send::NetworkEntry(*address_));
    const std::vector<send::CatalogEntry> devices = send::DiscoverDevices();
    const send::CatalogEntry* entry =
        address_ ? send::FindByAddress(devices, *address_) : send::FindByName(devices, text_);
    if (entry) found_ = *entry;
    // A serial number that two attached cutters give picks neither: the
    // job waits, and the log names the URIs that would.
    whyNotFound_ = address_ && !entry ? send::SharedSerialNumberReason(devices, *address_) : std::string();
    if (whyNotFound_.empty()) whyNotFound_ = LocalizedText("Watcher", "not attached");
    return found_ ? &*found_ : nullptr;
  }
  // Why the last Find found nothing.
  const std::string& WhyNotFound() const { return whyNotFound_; }
  // The device failed to open: it may have gone, or come back elsewhere.
  void Forget() { found_.reset(); }

  const std::string& text() const { return text_; }
  // TARGET as the log shows it (ShownText): a line of its own, whatever it holds.
  std::string shown() const { return PrintableName(text_); }
  const SerialPortInfoRecord& line() const { return line_; }
  bool hasLineOptions() const { return hasLineOptions_; }

 private:
  std::string text_;
  std::optional<send::DeviceAddress> address_;
  SerialPortInfoRecord line_ = send::kDefaultLineSettings;
  bool hasLineOptions_ = false;
  std::optional<send::CatalogEntry> found_;
  std::string whyNotFound_ = LocalizedText("Watcher", "not attached");
};

class Watcher {
 public:
  Watcher(const SenderOptions& options, HotFolder& folder, Journal& journal, Target& target)
      : options_(options), folder_(folder), journal_(journal), target_(target), log_(options.quiet) {}

  int Run();

 private:
  enum class Step { kNext, kRetry, kSettleAgain, kEnd };

  bool Recover();
  bool RecoverEntry(const JournalEntry& entry);
  Step SendFront(const ReadyJob& ready);
  Step Refuse(const std::string& name, const char* outcome, const std::string& reason, std::uint64_t size);
  void Waiting(const std::string& why);
  bool Record(const JobIdentity& job, bool whole, const std::string& reason);

  const SenderOptions& options_;
  HotFolder& folder_;
  Journal& journal_;
  Target& target_;
  WatchLog log_;
  bool waiting_ = false;
  int status_ = kExitStopped;
};

void Watcher::Waiting(const std::string& why) {
  if (waiting_) return;
  waiting_ = true;
  log_.Say(LocalizedText("Watcher", "waiting ") + target_.shown() + ": " + why);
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
    if (journal_.Clear(error)) return true;
    Fail(error);
    return false;
  }
  const auto moved = whole ? MoveJob(folder_.folder(), job.name, folder_.sent(), std::nullopt, error)
                           : MoveJob(folder_.folder(), job.name, folder_.failed(), reason, error);
  if (!moved) {
    // Left in the folder, it must not go again at the next start.
    std::string ignored;
    if (whole) journal_.Write({JournalEntry::State::kSent, job}, ignored);
    Fail(LocalizedText("Watcher", "cannot move ") + JobWords(job.name) + LocalizedText("Watcher", " into ") +
         (whole ? "sent/" : "failed/") + ": " + error +
         LocalizedText("Watcher", "; it stays in the folder and is not sent again"));
    return false;
  }
  if (!journal_.Clear(error)) {
    Fail(error);
    return false;
  }
  return true;
}

// A job that the journal names was under way when the watcher stopped
// without finishing it: the cutter may hold part of it, so it is not sent
// again but moved aside (or, when it had gone whole, into sent/).
bool Watcher::RecoverEntry(const JournalEntry& entry) {
  struct stat info {};
  if (fstatat(folder_.folder(), entry.job.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
      !SameFile(IdentityOf(info, entry.job.name), entry.job))
    return true;  // moved before the stop, or a new job of that name
  const bool whole = entry.state == JournalEntry::State::kSent;
  const std::string reason =
      JobWords(entry.job.name) +
      LocalizedText("Watcher",
                    ": the watcher stopped while it was being sent; the cutter may hold part of it, so it "
                    "was not sent again.") +
      "\n";
  if (!Record(entry.job, whole, reason)) return false;
  log_.Job(whole ? "sent" : "interrupted", whole ? entry.job.size : 0, entry.job.size, 0, entry.job.name);
  return true;
}

bool Watcher::Recover() {
  // The journal of an earlier version, in the folder: taken once, then gone.
  const OldJournal old = ReadOldJournal(folder_.folder());
  if (!old.note.empty()) log_.Say(LocalizedText("Watcher", "journal: ") + PrintableName(old.note));
  if (old.entry && !RecoverEntry(*old.entry)) return false;
  RemoveOldJournal(folder_.folder(), old);

  std::string error;
  if (const std::optional<JournalEntry> entry = journal_.Read(); entry && !RecoverEntry(*entry)) return false;
  if (!journal_.Clear(error)) {
    Fail(error);
    return false;
  }
  return true;
}

// Moves what cannot be a job to failed/ with its reason. Nothing of it was
// sent, so a move that fails leaves it where it is and the watch goes on.
Watcher::Step Watcher::Refuse(const std::string& name, const char* outcome, const std::string& reason,
                              std::uint64_t size) {
  std::string error;
  std::cerr << kSelf << ": " << reason << "\n";
  if (!MoveJob(folder_.folder(), name, folder_.failed(), reason + "\n", error)) {
    Fail(LocalizedText("Watcher", "cannot move ") + JobWords(name) + LocalizedText("Watcher", " into failed/: ") +
         error + LocalizedText("Watcher", "; it stays in the folder"));
    log_.Job("left", 0, size, 0, name);
    return Step::kNext;
  }
  log_.Job(outcome, 0, size, 0, name);
  return Step::kNext;
}

Watcher::Step Watcher::SendFront(const ReadyJob& ready) {
  const std::string& name = ready.name;
  struct stat info {};
  if (fstatat(folder_.folder(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Step::kNext;  // gone
  if (S_ISDIR(info.st_mode)) return Step::kNext;
  if (!(FileState::Of(info) == ready.state)) return Step::kSettleAgain;
  // A job that could not be moved out after it went would go again at the
  // next start: one that cannot be moved is not sent.
  if (!CanMoveOut(folder_.folder(), info)) {
    std::cerr << kSelf << ": " << JobWords(name)
              << LocalizedText("Watcher",
                               " belongs to another user, and the folder lets only the owner move a file out of it "
                               "(the sticky bit): it was not sent, and stays in the folder")
              << "\n";
    log_.Job("left", 0, std::uint64_t(info.st_size), 0, name);
    return Step::kNext;
  }
  if (!S_ISREG(info.st_mode)) return Refuse(name, "refused", JobWords(name) + " " + WhatItIs(info.st_mode) + ".", 0);
  if (info.st_size == 0)
    return Refuse(name, "empty", JobWords(name) + LocalizedText("Watcher", " is empty: nothing was sent."), 0);

  // Opened without following a link and without waiting on a FIFO; then it
  // must be the file that became complete.
  const int fd = openat(folder_.folder(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Step::kNext;
    Str255 text;
    DescribeSendFailure(errno, JobWords(name).c_str(), text, kSendFailureFile);
    return Refuse(name, "refused", std::string(reinterpret_cast<const char*>(text + 1), text[0]),
                  std::uint64_t(info.st_size));
  }
  struct stat before {};
  if (fstat(fd, &before) != 0 || !(FileState::Of(before) == ready.state)) {
    close(fd);
    return Step::kSettleAgain;  // replaced or written to just now
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!options_.force) {
    send::JobInput look(fd);
    if (const auto refusal = send::NoCutterJob(look, JobWords(name), {}, LocalizedText)) {
      close(fd);
      return Refuse(name, "refused", *refusal, std::uint64_t(info.st_size));
    }
  }

  const send::CatalogEntry* device = target_.Find();
  if (!device) {
    close(fd);
    Waiting(target_.WhyNotFound());
    return Step::kRetry;
  }
  if (device->kind == send::CatalogEntry::Kind::kUsb && target_.hasLineOptions()) {
    close(fd);
    status_ =
        Fail(target_.text() + LocalizedText("Watcher", " is a USB cutter: line settings apply to serial ports only"),
             kExitUsage);
    return Step::kEnd;
  }

  const JobIdentity job = IdentityOf(before, name);
  const std::string where = device->Where();
  std::string error;
  // The journal goes on disk once the device is open, before the first
  // byte: a wait for a busy cutter that a crash ends leaves the job as it
  // was. A journal that cannot be written stops the job before that byte.
  bool opened = false;
  bool journalFailed = false;
  send::JobInput input(fd);
  send::SendHooks hooks;
  hooks.cancelled = [&] { return journalFailed || send::CancelRequested(); };
  hooks.opened = [&] {
    opened = true;
    journalFailed = !journal_.Write({JournalEntry::State::kSending, job}, error);
    if (waiting_ && !journalFailed) {
      waiting_ = false;
      log_.Say(LocalizedText("Watcher", "ready ") + target_.shown());
    }
  };
  // A busy cutter is tried again after a wait that a stop ends; the log
  // says so at its first refusal.
  hooks.usbOpen = &kBusyCutterOpen;
  std::function<void()> busyNotice = [&] { Waiting(send::DescribeBusyCutter(where, JobWords(name))); };
  const auto started = Clock::now();
  send::SendOutcome outcome;
  {
    const send::BusyNoticeScope notices(busyNotice);
    outcome = send::SendToDevice(*device, target_.line(), input, hooks);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

  if (!opened) {
    // Nothing of the job was read: it waits for the device, or for the next
    // watch when a stop ended the wait for a busy cutter.
    close(fd);
    if (send::CancelRequested()) return Step::kRetry;
    const std::string why = send::DescribeOutcome(outcome, where, JobWords(name));
    // An unplugged device fails to open before the list knows it has gone.
    target_.Forget();
    Waiting(target_.Find() ? why : target_.WhyNotFound());
    return Step::kRetry;
  }
  if (journalFailed) {
    close(fd);
    status_ = Fail(error + LocalizedText("Watcher", "; nothing was sent"));
    return Step::kEnd;
  }
  // The input stops at a change it sees while it reads; the last look, once
  // the device has taken every byte, sees one after its last read. Either
  // way the cutter did not get the job that was saved.
  if (outcome.stage == send::SendOutcome::Stage::kDone && (!input.Unchanged() || outcome.sent != job.size))
    outcome.stage = send::SendOutcome::Stage::kChanged;
  close(fd);

  // Changed before its first byte went: it was not complete after all (or
  // was saved over), and the cutter has nothing of it.
  if (outcome.stage == send::SendOutcome::Stage::kChanged && outcome.sent == 0) {
    if (!journal_.Clear(error)) {
      status_ = Fail(error);
      return Step::kEnd;
    }
    return Step::kSettleAgain;
  }

  const std::string count = std::to_string(outcome.sent) + LocalizedText("Watcher", " of ") + std::to_string(job.size) +
                            LocalizedText("Watcher", " bytes");
  std::string reason;
  const char* word = "sent";
  if (outcome.stage == send::SendOutcome::Stage::kCancelled) {
    word = "stopped";
    reason = JobWords(name) + LocalizedText("Watcher", ": stopped by ") + SignalName(send::CancelSignal()) +
             LocalizedText("Watcher", " after ") + count + ".";
  } else if (outcome.stage != send::SendOutcome::Stage::kDone) {
    word = "failed";
    reason = send::DescribeOutcome(outcome, where, JobWords(name));
  }
  const bool whole = reason.empty();
  if (!whole && outcome.stage != send::SendOutcome::Stage::kCancelled)
    reason += "\n" + count + LocalizedText("Watcher", " had been sent.");
  if (!Record(job, whole, reason + "\n")) {
    status_ = kExitFailed;
    return Step::kEnd;
  }
  log_.Job(word, outcome.sent, job.size, seconds, name);
  std::string unrecorded;
  if (!RecordInHistory({"plotfeed-send --watch", name, folder_.path() + (whole ? "/sent/" : "/failed/") + name,
                        job.size, device->Where(), word, outcome.sent, seconds, reason},
                       unrecorded))
    log_.Say(LocalizedText("Watcher", "the job history was not written: ") + unrecorded);
  if (outcome.stage == send::SendOutcome::Stage::kCancelled) {
    // A hang-up ends it as SIGTERM does, as it ends a single job.
    status_ = 128 + (send::CancelSignal() == SIGINT ? SIGINT : SIGTERM);
    return Step::kEnd;
  }
  if (!whole) {
    std::cerr << kSelf << ": " << reason << "\n";
    // A job that could not be read before its first byte left nothing on
    // the cutter to look at: the watch goes on.
    const bool nothingWent = outcome.stage == send::SendOutcome::Stage::kRead && outcome.sent == 0;
    if (!options_.afterFailureContinue && !nothingWent) {
      status_ = kExitFailed;
      return Step::kEnd;
    }
    target_.Forget();  // `device` is not used after this
  }
  return Step::kNext;
}

int Watcher::Run() {
  if (!Recover()) return kExitFailed;
  folder_.Scan();
  log_.Say(LocalizedText("Watcher", "watching ") + PrintableName(folder_.path()) + LocalizedText("Watcher", " for ") +
           target_.shown());
  std::string error;
  for (;;) {
    if (send::CancelRequested()) break;
    if (!folder_.TakeEvents(error)) return Fail(error);
    folder_.Settle(Clock::now());
    const ReadyJob* ready = folder_.Front();
    if (!ready) {
      WaitForEvents(folder_.events(), folder_.NextLook());  // at rest: no time-out
      continue;
    }
    switch (SendFront(*ready)) {
      case Step::kEnd:
        return status_;
      case Step::kNext:
        folder_.Pop();
        break;
      case Step::kSettleAgain:
        folder_.SettleFrontAgain();
        break;
      case Step::kRetry: {
        // The device is away: look for it again in a while, and meanwhile
        // take in what happens in the folder.
        std::optional<Clock::time_point> until = Clock::now() + kRetry;
        if (const auto look = folder_.NextLook(); look && *look < *until) until = look;
        WaitForEvents(folder_.events(), until);
        break;
      }
    }
  }
  log_.Say(std::string(LocalizedText("Watcher", "stopped watching: ")) + SignalName(send::CancelSignal()));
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
  std::optional<HotFolder> folder = HotFolder::Open(options.folder, options.settle.value_or(kDefaultSettle), error);
  if (!folder) return Fail(error);
  // The journal is keyed by where the folder really is, however it was named.
  char* real = realpath(options.folder.c_str(), nullptr);
  const std::string realPath = real ? real : options.folder;
  std::free(real);
  std::optional<Journal> journal = Journal::Open(realPath, error);
  if (!journal) return Fail(error);
  return Watcher(options, *folder, *journal, target).Run();
}

}  // namespace sender
