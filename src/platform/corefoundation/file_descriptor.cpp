// SPDX-License-Identifier: GPL-3.0-or-later
// File descriptors watched by the run loop (CFFileDescriptor): one object
// for the descriptor and what is enabled on it, and a run-loop source that
// polls it for those events alone.
#include "corefoundation/cf_object.h"
#include "corefoundation/run_loop.h"

#include <poll.h>
#include <unistd.h>

namespace platform::cf {

class FileDescriptor final : public Object {
 public:
  FileDescriptor(int fd, bool closeOnInvalidate, CFFileDescriptorCallBack callout, void* info)
      : Object(TypeId::kFileDescriptor), fd_(fd), close_(closeOnInvalidate), callout_(callout), info_(info) {}
  ~FileDescriptor() override { Invalidate(); }

  void Enable(CFOptionFlags types) {
    if (valid_) enabled_ |= types & (kCFFileDescriptorReadCallBack | kCFFileDescriptorWriteCallBack);
  }
  void Disable(CFOptionFlags types) { enabled_ &= ~types; }
  void Invalidate() {
    if (!valid_) return;
    valid_ = false;
    enabled_ = 0;
    if (close_) ::close(fd_);
  }

  // The poll events of what is enabled; 0 for nothing.
  short Events() const {
    if (!valid_) return 0;
    return short(((enabled_ & kCFFileDescriptorReadCallBack) ? POLLIN : 0) |
                 ((enabled_ & kCFFileDescriptorWriteCallBack) ? POLLOUT : 0));
  }
  int fd() const { return fd_; }

  // Fires what `revents` made ready (an error or a hang-up counts for both,
  // so that the owner finds out at its next call on the descriptor).
  void Fire(short revents) {
    if (!valid_) return;
    CFOptionFlags fired = 0;
    if ((enabled_ & kCFFileDescriptorReadCallBack) && (revents & (POLLIN | POLLHUP | POLLERR)))
      fired |= kCFFileDescriptorReadCallBack;
    if ((enabled_ & kCFFileDescriptorWriteCallBack) && (revents & (POLLOUT | POLLHUP | POLLERR)))
      fired |= kCFFileDescriptorWriteCallBack;
    if (fired == 0) return;
    enabled_ &= ~fired;
    if (callout_) callout_(this, fired, info_);
  }

 private:
  int fd_;
  bool close_;
  CFFileDescriptorCallBack callout_;
  void* info_;
  CFOptionFlags enabled_ = 0;
  bool valid_ = true;
};

namespace {

class FileDescriptorSource final : public RunLoopSource {
 public:
  explicit FileDescriptorSource(FileDescriptor* descriptor) : descriptor_(descriptor) { descriptor_->Retain(); }
  ~FileDescriptorSource() override { descriptor_->Release(); }

  void CollectPollFds(std::vector<pollfd>& fds) override {
    if (const short events = descriptor_->Events(); events != 0) fds.push_back({descriptor_->fd(), events, 0});
  }
  void Perform(std::span<const pollfd> ready) override {
    for (const pollfd& fd : ready) descriptor_->Fire(fd.revents);
  }

 private:
  FileDescriptor* descriptor_;
};

}  // namespace
}  // namespace platform::cf

CFFileDescriptorRef CFFileDescriptorCreate(CFAllocatorRef, CFFileDescriptorNativeDescriptor fd,
                                           Boolean closeOnInvalidate, CFFileDescriptorCallBack callout,
                                           const CFFileDescriptorContext* context) {
  if (fd < 0) return nullptr;
  return new platform::cf::FileDescriptor(fd, closeOnInvalidate, callout, context ? context->info : nullptr);
}

void CFFileDescriptorEnableCallBacks(CFFileDescriptorRef descriptor, CFOptionFlags callBackTypes) {
  if (descriptor) descriptor->Enable(callBackTypes);
}

void CFFileDescriptorDisableCallBacks(CFFileDescriptorRef descriptor, CFOptionFlags callBackTypes) {
  if (descriptor) descriptor->Disable(callBackTypes);
}

CFRunLoopSourceRef CFFileDescriptorCreateRunLoopSource(CFAllocatorRef, CFFileDescriptorRef descriptor, CFIndex) {
  if (!descriptor) return nullptr;
  return new platform::cf::FileDescriptorSource(descriptor);
}

void CFFileDescriptorInvalidate(CFFileDescriptorRef descriptor) {
  if (descriptor) descriptor->Invalidate();
}
