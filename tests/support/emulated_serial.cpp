// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulated_serial.h"

#include "testbed.h"

#include <umockdev.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace support {
namespace {

// Distinct sysfs paths and minor numbers for every port of the process.
int NextIndex() {
  static int next = 0;
  return next++;
}

// The sysfs description of one port, in umockdev's record format: the
// hardware parent (if any) and the tty device with its node.
struct Description {
  std::string parent_path;    // without the /sys prefix; empty for none
  std::string parent_record;  // E:/L: lines of the parent
  std::string tty_path;
  std::string tty_lines;  // extra lines of the tty (A: type, L: device)
  int major = 4;
  int minor = 0;
};

Description Describe(SerialPortKind kind, const std::string& name, int index) {
  const std::string n = std::to_string(index + 1);
  Description d;
  switch (kind) {
    case SerialPortKind::kUsbSerial:
      d.parent_path = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + n + "/1-" + n + ":1.0/" + name;
      d.parent_record =
          "E: SUBSYSTEM=usb-serial\nE: DRIVER=ftdi_sio\nL: "
          "driver=../../../../../../../bus/usb-serial/drivers/ftdi_sio\n";
      d.tty_path = d.parent_path + "/tty/" + name;
      d.tty_lines = "L: device=../../../" + name + "\n";
      d.major = 188;
      d.minor = index;
      break;
    case SerialPortKind::kCdcAcm:
      d.parent_path = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + n + "/1-" + n + ":1.0";
      d.parent_record =
          "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=cdc_acm\nA: bInterfaceClass=02\n"
          "L: driver=../../../../../../bus/usb/drivers/cdc_acm\n";
      d.tty_path = d.parent_path + "/tty/" + name;
      d.tty_lines = "L: device=../../../1-" + n + ":1.0\n";
      d.major = 166;
      d.minor = index;
      break;
    case SerialPortKind::kUart:
      // As on 6.x kernels: the UART's PNP device, then the serial-base
      // controller and port, then the tty.
      d.parent_path = "/devices/pnp0/00:" + n + "/00:" + n + ":0/00:" + n + ":0.0";
      d.parent_record = "E: SUBSYSTEM=serial-base\nE: DRIVER=port\n";
      d.tty_path = d.parent_path + "/tty/" + name;
      d.tty_lines = "A: type=4\nA: port=0x3F8\nA: irq=4\nL: device=../../../00:" + n + ":0.0\n";
      d.minor = 64 + index;
      break;
    case SerialPortKind::kPlaceholderUart:
      // An empty slot sits under the same kind of parent as a real UART.
      d.parent_path = "/devices/platform/serial8250/serial8250:0/serial8250:0." + n;
      d.parent_record = "E: SUBSYSTEM=serial-base\nE: DRIVER=port\n";
      d.tty_path = d.parent_path + "/tty/" + name;
      d.tty_lines = "A: type=0\nA: port=0x0\nA: irq=0\nL: device=../../../serial8250:0." + n + "\n";
      d.minor = 64 + index;
      break;
    case SerialPortKind::kVirtualConsole:
      d.tty_path = "/devices/virtual/tty/" + name;
      d.minor = 1 + index;
      break;
    case SerialPortKind::kPseudoTerminal:
      d.tty_path = "/devices/virtual/tty/" + name;
      d.major = 2;
      d.minor = index;
      break;
  }
  return d;
}

// Runs every ioctl of the program on the real pty behind the node, except
// one that a test has made fail.
gboolean PassIoctlThrough(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
  auto* state = static_cast<EmulatedSerialPort::HandlerState*>(data);
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  if (state->failing_errno != 0 && request == state->failing_request) {
    umockdev_ioctl_client_complete(client, -1, state->failing_errno);
    return TRUE;
  }
  int client_errno = 0;
  const int result = umockdev_ioctl_client_execute(client, &client_errno, nullptr);
  umockdev_ioctl_client_complete(client, result, client_errno);
  return TRUE;
}

void CountOpen(UMockdevIoctlBase*, UMockdevIoctlClient*, gpointer data) {
  ++static_cast<EmulatedSerialPort::HandlerState*>(data)->opens;
}

void FreeState(gpointer data, GClosure*) { delete static_cast<EmulatedSerialPort::HandlerState*>(data); }

}  // namespace

EmulatedSerialPort::EmulatedSerialPort(SerialPortKind kind, std::string name, std::string devnode)
    : kind_(kind),
      name_(std::move(name)),
      devnode_(devnode.empty() ? "/dev/" + name_ : std::move(devnode)),
      state_(nullptr) {
  if (devnode_.rfind("/dev/", 0) != 0) throw std::invalid_argument("device node outside /dev: " + devnode_);
  UMockdevTestbed* testbed = Testbed();
  const Description d = Describe(kind_, name_, NextIndex());
  const std::string dev = std::to_string(d.major) + ":" + std::to_string(d.minor);

  std::string records;
  if (!d.parent_path.empty()) records += "P: " + d.parent_path + "\n" + d.parent_record + "\n";
  records += "P: " + d.tty_path + "\nN: " + devnode_.substr(5) + "\nE: SUBSYSTEM=tty\nE: DEVNAME=" + devnode_ +
             "\nE: MAJOR=" + std::to_string(d.major) + "\nE: MINOR=" + std::to_string(d.minor) + "\nA: dev=" + dev +
             "\n" + d.tty_lines;
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(testbed, records.c_str(), &error)) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot add emulated port " + name_ + ": " + message);
  }
  syspath_ = "/sys" + d.tty_path;
  if (!d.parent_path.empty()) parent_syspath_ = "/sys" + d.parent_path;
  master_ = umockdev_testbed_get_dev_fd(testbed, devnode_.c_str());

  state_ = new HandlerState;
  handler_ = static_cast<UMockdevIoctlBase*>(g_object_new(UMOCKDEV_TYPE_IOCTL_BASE, nullptr));
  g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(PassIoctlThrough), state_);
  // umockdev serves clients on its own thread, possibly after this port is
  // gone: the state lives as long as the handler's connections do.
  g_signal_connect_data(handler_, "client-connected", G_CALLBACK(CountOpen), state_, FreeState, GConnectFlags(0));
  if (!umockdev_testbed_attach_ioctl(testbed, devnode_.c_str(), handler_, &error)) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    g_object_unref(handler_);
    throw std::runtime_error("cannot attach ioctl handler to " + devnode_ + ": " + message);
  }
}

EmulatedSerialPort::~EmulatedSerialPort() {
  UMockdevTestbed* testbed = Testbed();
  umockdev_testbed_detach_ioctl(testbed, devnode_.c_str(), nullptr);
  g_object_unref(handler_);
  umockdev_testbed_remove_device(testbed, parent_syspath_.empty() ? syspath_.c_str() : parent_syspath_.c_str());
}

std::vector<unsigned char> EmulatedSerialPort::Receive(std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<unsigned char> received;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (received.size() < count) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) break;
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    unsigned char buffer[4096];
    const ssize_t got = read(master_, buffer, std::min(sizeof(buffer), count - received.size()));
    if (got <= 0) break;  // EIO once every slave end is closed and the rest was read
    received.insert(received.end(), buffer, buffer + got);
  }
  return received;
}

std::vector<unsigned char> EmulatedSerialPort::ReceiveAvailable() {
  std::vector<unsigned char> received;
  for (;;) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) break;
    unsigned char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof(buffer));
    if (got <= 0) break;
    received.insert(received.end(), buffer, buffer + got);
  }
  return received;
}

bool EmulatedSerialPort::Send(std::span<const unsigned char> bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t wrote = write(master_, bytes.data() + sent, bytes.size() - sent);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    sent += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool EmulatedSerialPort::SendXoff() {
  const unsigned char xoff = 0x13;
  return Send({&xoff, 1});
}

bool EmulatedSerialPort::SendXon() {
  const unsigned char xon = 0x11;
  return Send({&xon, 1});
}

bool EmulatedSerialPort::HangUp() {
  // Closing the last master of a pty hangs its slave up. The testbed owns the
  // descriptor and closes it later, so something else takes its place: a
  // file whose reads never block, since a reader of the master may be
  // between its poll and its read when the descriptor changes.
  const int fresh = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (fresh == -1) return false;
  const bool replaced = dup2(fresh, master_) == master_;
  close(fresh);
  return replaced;
}

int EmulatedSerialPort::OpenCount() const { return state_->opens; }

void EmulatedSerialPort::FailIoctl(unsigned long request, int error) {
  state_->failing_errno = 0;
  state_->failing_request = request;
  state_->failing_errno = error;
}

bool EmulatedSerialPort::WaitForOpenCount(int count, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (state_->opens < count) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool LinkSerialById(const std::string& id, const std::string& kernelName) {
  gchar* root = umockdev_testbed_get_root_dir(Testbed());  // ours to free
  const std::string folder = std::string(root) + "/dev/serial/by-id";
  g_free(root);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string link = folder + "/" + id;
  unlink(link.c_str());
  return symlink(("../../" + kernelName).c_str(), link.c_str()) == 0;
}

}  // namespace support
