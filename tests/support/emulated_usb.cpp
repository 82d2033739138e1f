// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace support {
namespace {

using Clock = std::chrono::steady_clock;

// The emulated node is a plain file that poll() always reports ready, so
// libusb reaps on every turn of its event handling; answering "nothing to
// reap" at once would make it spin a core.
constexpr auto kIdleReap = std::chrono::milliseconds(5);

// Lays out the bytes a USB device returns for its descriptors: device, configuration, interface,
// then the endpoints in model order. Each descriptor starts with its own length and type, and
// 16-bit values go low byte first, so vendor 0x0B75 becomes 75 0B.
std::vector<std::uint8_t> Descriptors(const UsbDeviceModel& model) {
  const auto lo = [](unsigned v) { return std::uint8_t(v & 0xFF); };
  const auto hi = [](unsigned v) { return std::uint8_t((v >> 8) & 0xFF); };
  // The configuration's total length covers everything after the 18-byte device descriptor: with
  // two endpoints, 9 + 9 + 14 = 32.
  const unsigned total = 9 + 9 + 7 * unsigned(model.endpoints.size());
  // String index 0 tells the host that there is no such string.
  const std::uint8_t iProduct = model.productName ? 2 : 0;
  std::vector<std::uint8_t> d = {// device: USB 2.0, class per interface, 64-byte control pipe, one configuration
                                 18, 1, 0x00, 0x02, 0, 0, 0, 64, lo(model.vendor), hi(model.vendor), lo(model.product),
                                 hi(model.product), 0x00, 0x01, 1, iProduct, 0, 1,
                                 // configuration 1: one interface, self-powered
                                 9, 2, lo(total), hi(total), 1, 1, 0, 0xC0, 50,
                                 // interface 0, alternate 0
                                 9, 4, 0, 0, std::uint8_t(model.endpoints.size()), model.interfaceClass,
                                 model.interfaceSubClass, model.interfaceProtocol, 0};
  for (const UsbEndpoint& e : model.endpoints) {
    d.insert(d.end(), {7, 5, e.address, e.attributes, lo(e.maxPacketSize), hi(e.maxPacketSize), 0});
  }
  return d;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  // Two hex digits and the terminating null.
  char pair[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    text += pair;
  }
  return text;
}

// Drops the one reference that umockdev_ioctl_data_resolve returns when the scope ends, on every
// return path. A failed resolve leaves null, which the destructor skips.
struct IoctlData {
  UMockdevIoctlData* data;
  explicit IoctlData(UMockdevIoctlData* d) : data(d) {}
  ~IoctlData() {
    if (data) g_object_unref(data);
  }
  IoctlData(const IoctlData&) = delete;
  IoctlData& operator=(const IoctlData&) = delete;
};

}  // namespace

// Interface class 7 is the USB printer class. Bit 7 of an endpoint address gives the direction, so
// 0x01 is OUT and 0x82 is IN.
UsbDeviceModel RolandCutter() { return {0x0B75, 0x0302, 7, 1, 2, {{0x01, 2}, {0x82, 2}}, "Test Cutter", std::nullopt}; }

// Class 0xFF is vendor-specific. The IN endpoint comes first here, so a program that takes the
// first endpoint without checking its direction picks the wrong one.
UsbDeviceModel SummaCutter() {
  return {0x099F, 0x0100, 0xFF, 0, 0, {{0x83, 2}, {0x02, 2}}, "Test Cutter", std::nullopt};
}

struct EmulatedCutter::State {
  struct Urb {
    UMockdevIoctlData* data;  // one reference, the client's struct usbdevfs_urb
    std::vector<std::uint8_t> bytes;
    Clock::time_point ready;
    Clock::time_point submitted{};
    bool held = false;
    bool out = false;
    // Zero or a negative errno, the form usbdevfs_urb::status uses.
    int status = 0;
    std::uint8_t endpoint = 0;
  };

  mutable std::mutex mutex;
  std::vector<Urb> urbs;
  std::vector<std::vector<std::uint8_t>> transfers;
  std::vector<std::uint8_t> endpoints;
  std::vector<EmulatedCutter::TransferTime> times;
  UsbFault fault = UsbFault::kNone;
  std::chrono::microseconds latency{0};
  bool holdEvery = false;
  int submitted = 0;
  // Stands for another usbfs user and is kept apart from driverBound, because
  // USBDEVFS_DISCONNECT_CLAIM can push aside a kernel driver but not another user.
  bool busy = false;
  bool gone = false;
  bool claimed = false;
  int claimAttempts = 0;
  int setConfigurations = 0;
  int discarded = 0;
  unsigned devnum = 0;
  bool justReaped = false;  // the last reap handed back an URB
  std::string driver;       // the kernel driver of interface 0, if any
  bool driverBound = false;

  // URBs that were never reaped still hold the reference taken at submission.
  ~State() {
    for (Urb& urb : urbs) g_object_unref(urb.data);
  }
};

EmulatedCutter::EmulatedCutter(UMockdevTestbed* testbed, std::string syspath, std::string devnode)
    : testbed_(testbed), syspath_(std::move(syspath)), devnode_(std::move(devnode)), state_(std::make_unique<State>()) {
  handler_ = umockdev_ioctl_base_new();
  // The handler keeps a bare pointer to this object, so the object must not move while connected.
  g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&EmulatedCutter::HandleIoctl), this);
  umockdev_testbed_attach_ioctl(testbed_, devnode_.c_str(), handler_, nullptr);
}

EmulatedCutter::~EmulatedCutter() {
  // Detaching comes first, while state_ and the handler still exist, as the members are destroyed
  // only after this body.
  umockdev_testbed_detach_ioctl(testbed_, devnode_.c_str(), nullptr);
  g_object_unref(handler_);
}

gboolean EmulatedCutter::HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
  return static_cast<EmulatedCutter*>(self)->Handle(client) ? TRUE : FALSE;
}

bool EmulatedCutter::Handle(UMockdevIoctlClient* client) {
  State& s = *state_;
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  auto answer = [client](long result, int error) {
    umockdev_ioctl_client_complete(client, result, error);
    return true;
  };

  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      IoctlData caps(umockdev_ioctl_data_resolve(arg, 0, sizeof(std::uint32_t), nullptr));
      // One URB per transfer whatever its size, so each transfer is recorded whole.
      *reinterpret_cast<std::uint32_t*>(caps.data->data) =
          USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
      return answer(0, 0);
    }
    case USBDEVFS_CONNECTINFO: {
      IoctlData info(umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_connectinfo), nullptr));
      auto* connect = reinterpret_cast<usbdevfs_connectinfo*>(info.data->data);
      std::lock_guard lock(s.mutex);
      connect->devnum = s.devnum;
      connect->slow = 0;
      return answer(0, 0);
    }
    case USBDEVFS_CLAIMINTERFACE: {
      std::lock_guard lock(s.mutex);
      ++s.claimAttempts;
      if (s.gone) return answer(-1, ENODEV);
      if (s.busy || s.driverBound) return answer(-1, EBUSY);
      s.claimed = true;
      return answer(0, 0);
    }
    case USBDEVFS_DISCONNECT_CLAIM: {
      // libusb's automatic detach: a kernel driver is disconnected and the
      // interface claimed in one step; another usbfs user keeps it (busy).
      std::lock_guard lock(s.mutex);
      ++s.claimAttempts;
      if (s.gone) return answer(-1, ENODEV);
      if (s.busy) return answer(-1, EBUSY);
      s.driverBound = false;
      s.claimed = true;
      return answer(0, 0);
    }
    case USBDEVFS_RELEASEINTERFACE: {
      std::lock_guard lock(s.mutex);
      if (s.gone) return answer(-1, ENODEV);
      s.claimed = false;
      return answer(0, 0);
    }
    case USBDEVFS_SETCONFIGURATION: {
      std::lock_guard lock(s.mutex);
      ++s.setConfigurations;
      return s.gone ? answer(-1, ENODEV) : answer(0, 0);
    }
    case USBDEVFS_GETDRIVER: {
      IoctlData getdriver(umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_getdriver), nullptr));
      auto* request = reinterpret_cast<usbdevfs_getdriver*>(getdriver.data->data);
      std::lock_guard lock(s.mutex);
      if (!s.driverBound) return answer(-1, ENODATA);
      std::snprintf(request->driver, sizeof request->driver, "%s", s.driver.c_str());
      return answer(0, 0);
    }
    case USBDEVFS_IOCTL: {
      IoctlData wrapped(umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), nullptr));
      const int code = reinterpret_cast<usbdevfs_ioctl*>(wrapped.data->data)->ioctl_code;
      std::lock_guard lock(s.mutex);
      if (code == int(USBDEVFS_CONNECT) && !s.driver.empty() && !s.claimed) {
        s.driverBound = true;
        return answer(0, 0);
      }
      if (code == int(USBDEVFS_DISCONNECT) && s.driverBound) {
        s.driverBound = false;
        return answer(0, 0);
      }
      return answer(-1, ENODATA);
    }
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP: {
      std::lock_guard lock(s.mutex);
      return s.gone ? answer(-1, ENODEV) : answer(0, 0);
    }
    case USBDEVFS_SUBMITURB: {
      UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
      if (!urbData) return answer(-1, EFAULT);
      auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
      State::Urb pending{urbData, {}, Clock::now()};
      pending.submitted = pending.ready;
      pending.endpoint = urb->endpoint;
      pending.out = urb->type != USBDEVFS_URB_TYPE_CONTROL && !(urb->endpoint & 0x80);
      if (pending.out && urb->buffer_length > 0) {
        IoctlData buffer(
            umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer), gsize(urb->buffer_length), nullptr));
        if (buffer.data) pending.bytes.assign(buffer.data->data, buffer.data->data + buffer.data->data_len);
      }
      std::lock_guard lock(s.mutex);
      if (s.gone) {
        g_object_unref(urbData);
        return answer(-1, ENODEV);
      }
      if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        pending.status = -EPIPE;  // the cutters answer no control requests
      } else if (!pending.out) {
        pending.held = true;  // a cutter sends nothing back
      } else {
        ++s.submitted;
        pending.ready += s.latency;
        pending.held = s.holdEvery;
        switch (std::exchange(s.fault, UsbFault::kNone)) {
          case UsbFault::kNone:
            break;
          case UsbFault::kStall:
            pending.status = -EPIPE;
            break;
          case UsbFault::kFail:
            pending.status = -EPROTO;
            break;
          case UsbFault::kUnplug:
            pending.status = -ENODEV;
            s.gone = true;
            break;
          case UsbFault::kHold:
            pending.held = true;
            break;
        }
      }
      s.urbs.push_back(std::move(pending));
      return answer(0, 0);
    }
    case USBDEVFS_DISCARDURB: {
      const gulong address = *reinterpret_cast<gulong*>(arg->data);
      std::lock_guard lock(s.mutex);
      auto found = std::find_if(s.urbs.begin(), s.urbs.end(),
                                [&](const State::Urb& u) { return u.data->client_addr == address; });
      if (found == s.urbs.end()) return answer(-1, EINVAL);
      found->held = false;
      found->status = -ENOENT;
      found->ready = Clock::now();
      ++s.discarded;
      return answer(0, 0);
    }
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: {
      std::unique_lock lock(s.mutex);
      auto due = [&s] {
        const auto now = Clock::now();
        return std::find_if(s.urbs.begin(), s.urbs.end(),
                            [&](const State::Urb& u) { return !u.held && u.ready <= now; });
      };
      auto ready = due();
      if (ready == s.urbs.end() && !std::exchange(s.justReaped, false)) {
        // libusb reaps until it is told "nothing": that first answer after a
        // reap comes at once. Otherwise wait for the next transfer that falls
        // due, or idle a little.
        auto wait = Clock::duration(kIdleReap);
        const auto now = Clock::now();
        for (const State::Urb& u : s.urbs) {
          if (!u.held) wait = std::min(wait, Clock::duration(u.ready - now));
        }
        lock.unlock();
        std::this_thread::sleep_for(wait);
        lock.lock();
        ready = due();
      }
      if (ready == s.urbs.end()) return answer(-1, s.gone ? ENODEV : EAGAIN);
      State::Urb urb = std::move(*ready);
      s.urbs.erase(ready);
      s.justReaped = true;
      auto* client_urb = reinterpret_cast<usbdevfs_urb*>(urb.data->data);
      client_urb->status = urb.status;
      client_urb->actual_length = urb.status == 0 && urb.out ? client_urb->buffer_length : 0;
      if (urb.status == 0 && urb.out) {
        s.transfers.push_back(std::move(urb.bytes));
        s.endpoints.push_back(urb.endpoint);
        s.times.push_back({urb.submitted, Clock::now()});
      }
      lock.unlock();
      IoctlData pointer(umockdev_ioctl_data_resolve(arg, 0, sizeof(gpointer), nullptr));
      umockdev_ioctl_data_set_ptr(pointer.data, 0, urb.data);
      g_object_unref(urb.data);
      return answer(0, 0);
    }
    default:
      return false;
  }
}

// Returns a copy made under the lock, so the caller can go through it while the handler adds more.
std::vector<std::vector<std::uint8_t>> EmulatedCutter::Transfers() const {
  std::lock_guard lock(state_->mutex);
  return state_->transfers;
}

std::vector<EmulatedCutter::TransferTime> EmulatedCutter::TransferTimes() const {
  std::lock_guard lock(state_->mutex);
  return state_->times;
}

std::vector<std::uint8_t> EmulatedCutter::TransferEndpoints() const {
  std::lock_guard lock(state_->mutex);
  return state_->endpoints;
}

std::vector<std::uint8_t> EmulatedCutter::Bytes() const {
  std::vector<std::uint8_t> all;
  // Transfers() takes the lock itself. Holding it here as well would deadlock, since std::mutex is
  // not recursive.
  for (const auto& transfer : Transfers()) all.insert(all.end(), transfer.begin(), transfer.end());
  return all;
}

// Counts writes that have not been reaped, including held ones and those already due.
int EmulatedCutter::InFlight() const {
  std::lock_guard lock(state_->mutex);
  return int(std::count_if(state_->urbs.begin(), state_->urbs.end(), [](const State::Urb& u) { return u.out; }));
}

int EmulatedCutter::ClaimAttempts() const {
  std::lock_guard lock(state_->mutex);
  return state_->claimAttempts;
}

int EmulatedCutter::SetConfigurationRequests() const {
  std::lock_guard lock(state_->mutex);
  return state_->setConfigurations;
}

int EmulatedCutter::DiscardedTransfers() const {
  std::lock_guard lock(state_->mutex);
  return state_->discarded;
}

bool EmulatedCutter::Claimed() const {
  std::lock_guard lock(state_->mutex);
  return state_->claimed;
}

// Applies to the next OUT write submitted and replaces a fault still waiting; kNone disarms it.
void EmulatedCutter::ArmFault(UsbFault fault) {
  std::lock_guard lock(state_->mutex);
  state_->fault = fault;
}

void EmulatedCutter::RefuseClaimsAsBusy(bool busy) {
  std::lock_guard lock(state_->mutex);
  state_->busy = busy;
}

void EmulatedCutter::SetLatency(std::chrono::microseconds latency) {
  std::lock_guard lock(state_->mutex);
  state_->latency = latency;
}

// Affects later submissions only: switching it off does not release writes already held, which
// takes CompleteHeldWrites.
void EmulatedCutter::HoldEveryWrite(bool hold) {
  std::lock_guard lock(state_->mutex);
  state_->holdEvery = hold;
}

// Released writes keep the status they were given at submission, so one without a fault succeeds.
// They reach Transfers() only once the program reaps them, not when this returns.
int EmulatedCutter::CompleteHeldWrites() {
  std::lock_guard lock(state_->mutex);
  int completed = 0;
  for (State::Urb& urb : state_->urbs) {
    if (!urb.out || !urb.held) continue;
    urb.held = false;
    urb.ready = Clock::now();
    ++completed;
  }
  return completed;
}

int EmulatedCutter::SubmittedWrites() const {
  std::lock_guard lock(state_->mutex);
  return state_->submitted;
}

// Held reads are released too, so that the program gets back everything it submitted, each with
// -ENODEV.
void EmulatedCutter::Unplug() {
  std::lock_guard lock(state_->mutex);
  state_->gone = true;
  for (State::Urb& urb : state_->urbs) {
    urb.held = false;
    urb.status = -ENODEV;
    urb.ready = Clock::now();
  }
}

void EmulatedCutter::BindKernelDriver(const std::string& name) {
  std::lock_guard lock(state_->mutex);
  state_->driver = name;
  state_->driverBound = true;
}

bool EmulatedCutter::KernelDriverBound() const {
  std::lock_guard lock(state_->mutex);
  return state_->driverBound;
}

// The node really lives under the testbed's root directory; this is the path to use for calls on
// the file itself, such as chmod.
std::string EmulatedCutter::NodeFile() const {
  gchar* root = umockdev_testbed_get_root_dir(testbed_);  // ours to free
  std::string file = std::string(root) + devnode_;
  g_free(root);
  return file;
}

namespace {

// The capabilities that let a process past file modes.
constexpr std::uint32_t kDacCapabilities = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool ThreadCapabilities(__user_cap_data_struct (&data)[2]) {
  // Version 3 splits the 64 capability bits over two structs, hence the array of two; pid 0 means
  // the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool SetThreadCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

// Mode 0 alone does not stop a process running as root, because its DAC capabilities bypass file
// modes. The constructor therefore clears the mode and then drops those capabilities from the
// effective set.
NodeAccessDenied::NodeAccessDenied(const EmulatedCutter& cutter) : node_(cutter.NodeFile()) {
  struct stat info {};
  EXPECT_EQ(::stat(node_.c_str(), &info), 0) << node_;
  // Keeps the permission bits and drops the file type: 0100644 becomes 0644, which the destructor
  // can give back to chmod.
  mode_ = info.st_mode & 07777;
  EXPECT_EQ(::chmod(node_.c_str(), 0), 0) << node_;
  // Capabilities are per thread on Linux: only this thread loses them.
  __user_cap_data_struct data[2] = {};
  if (!ThreadCapabilities(data)) {
    ADD_FAILURE() << "capget failed";
    return;
  }
  effective_ = data[0].effective;
  if (data[0].effective & kDacCapabilities) {
    // Only the effective set changes. The permitted set keeps the capabilities, and without that
    // the destructor could not raise them again.
    data[0].effective &= ~kDacCapabilities;
    dropped_ = SetThreadCapabilities(data);
    EXPECT_TRUE(dropped_) << "capset failed";
  }
}

// Must run on the thread that built the object, since the capability calls act on the calling
// thread.
NodeAccessDenied::~NodeAccessDenied() {
  if (dropped_) {
    __user_cap_data_struct data[2] = {};
    EXPECT_TRUE(ThreadCapabilities(data));
    data[0].effective = effective_;
    EXPECT_TRUE(SetThreadCapabilities(data));
  }
  EXPECT_EQ(::chmod(node_.c_str(), mode_), 0) << node_;
}

EmulatedUsb::EmulatedUsb(UMockdevTestbed* testbed) : testbed_(testbed) {}

// The devices stay in the testbed; only their handlers go.
EmulatedUsb::~EmulatedUsb() = default;

EmulatedCutter& EmulatedUsb::Add(const UsbDeviceModel& model) { return AddAtPort(model, 0); }

EmulatedCutter& EmulatedUsb::AddAtPort(const UsbDeviceModel& model, unsigned port) {
  // Addresses are unique in the process (1 is the root hub's), whichever
  // EmulatedUsb adds the device; a device plugged in again gets a new one.
  static unsigned nextDevnum = 2;
  const unsigned devnum = nextDevnum++;
  if (port == 0) port = devnum - 1;
  char devnode[32];
  std::snprintf(devnode, sizeof devnode, "/dev/bus/usb/001/%03u", devnum);
  // Port n of bus 1's root hub: the kernel names the device "1-n".
  const std::string name = "1-" + std::to_string(port);
  const std::string syspath = "/sys/devices/pci0000:00/0000:00:14.0/usb1/" + name;
  // The handler first, so the node answers from the moment it exists.
  cutters_.push_back(std::unique_ptr<EmulatedCutter>(new EmulatedCutter(testbed_, syspath, devnode)));
  EmulatedCutter& cutter = *cutters_.back();
  cutter.state_->devnum = devnum;
  cutter.port_ = port;

  char ids[64];
  std::snprintf(ids, sizeof ids, "A: idVendor=%04x\\n\nA: idProduct=%04x\\n\n", model.vendor, model.product);
  std::string record = "P: /devices/pci0000:00/0000:00:14.0/usb1/" + name + "\n";
  record += std::string("N: ") + (devnode + 5) + "\n";
  record += "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\n";
  record += std::string("E: DEVNAME=") + devnode + "\n";
  record += "E: BUSNUM=001\n";
  record += "E: DEVNUM=" + std::string(devnode + 17) + "\n";
  record += "E: MAJOR=189\nE: MINOR=" + std::to_string(devnum - 1) + "\n";
  record += ids;
  if (model.productName) record += "A: product=" + *model.productName + "\\n\n";
  if (model.serialNumber) record += "A: serial=" + *model.serialNumber + "\\n\n";
  record += "A: manufacturer=Plotfeed Test\\n\n";
  record += "A: busnum=1\\n\nA: devnum=" + std::to_string(devnum) + "\\n\n";
  record += "A: speed=12\\n\nA: bConfigurationValue=1\\n\nA: bNumConfigurations=1\\n\nA: bNumInterfaces= 1\\n\n";
  record += "H: descriptors=" + Hex(Descriptors(model)) + "\n";
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(testbed_, record.c_str(), &error)) {
    ADD_FAILURE() << "umockdev refused the device: " << (error ? error->message : "?") << "\n" << record;
    g_clear_error(&error);
  }
  return cutter;
}

}  // namespace support
