// SPDX-License-Identifier: GPL-3.0-or-later
// Emulated serial ports for tests, demos and end-to-end runs.
//
// Each port is a tty device in the process's umockdev testbed, described the
// way sysfs describes that kind of port, with a device node backed by a
// pseudo-terminal. The program opens the node (the pty's slave end); the test
// holds the master end: what the program writes can be read there, and what
// is written there reaches the program as if the device had sent it (XON,
// XOFF). umockdev 0.17 answers every ioctl() on an emulated node with ENOTTY;
// each port therefore carries an ioctl handler that runs the call on the real
// pty, so TCGETS2/TCSETS2 and friends work as on hardware. glibc's own
// terminal calls (tcgetattr, tcsetattr, tcdrain, tcflush) reach the pty
// directly.
//
// What a pty does not do: it keeps neither the character size nor parity (it
// forces CS8 and clears PARENB), and tcdrain never waits on it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

typedef struct _UMockdevIoctlBase UMockdevIoctlBase;

namespace support {

enum class SerialPortKind {
  kUsbSerial,        // ttyUSB*: the port of a USB-serial adapter (parent: usb-serial)
  kCdcAcm,           // ttyACM*: a CDC-ACM device (parent: its USB interface)
  kUart,             // ttyS*: a UART that answered the 8250 driver (sysfs type 4, 16550A)
  kPlaceholderUart,  // ttyS*: an 8250 slot with no UART behind it (sysfs type 0)
  kVirtualConsole,   // tty1 and the like: no hardware parent
  kPseudoTerminal,   // a legacy pty (ptyp0): no hardware parent
};

class EmulatedSerialPort {
 public:
  // Adds the port to the shared testbed (support::Testbed()). `name` is the
  // kernel name (ttyUSB0); the node is /dev/<name> unless `devnode` (a path
  // under /dev) says otherwise. Names must be unique within the process.
  EmulatedSerialPort(SerialPortKind kind, std::string name, std::string devnode = {});
  // Detaches the handler and removes the port from the testbed.
  ~EmulatedSerialPort();
  EmulatedSerialPort(const EmulatedSerialPort&) = delete;
  EmulatedSerialPort& operator=(const EmulatedSerialPort&) = delete;

  SerialPortKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  const std::string& devnode() const { return devnode_; }
  const std::string& syspath() const { return syspath_; }
  // The pty's master end (owned by the testbed). Terminal calls on it act on
  // the settings of the slave end, which is what the program opened.
  int master() const { return master_; }

  // Reads what the program sent: waits until `count` bytes have come or
  // `timeout` has passed, and returns what came.
  std::vector<unsigned char> Receive(std::size_t count, std::chrono::milliseconds timeout);
  // Reads whatever is waiting now, without waiting.
  std::vector<unsigned char> ReceiveAvailable();
  // Sends bytes to the program, as the device would.
  bool Send(std::span<const unsigned char> bytes);
  bool SendXoff();  // DC3, 0x13
  bool SendXon();   // DC1, 0x11

  // How often the node has been opened since the port was made. umockdev
  // learns of an open on its own thread, a little after open() returned.
  int OpenCount() const;
  // Waits until OpenCount() reaches `count`; false when `timeout` passed first.
  bool WaitForOpenCount(int count, std::chrono::milliseconds timeout) const;

  // From now on the ioctl `request` on the node fails with `error`, as a
  // driver refusing a call would; an error of 0 lets it through again.
  void FailIoctl(unsigned long request, int error);

  // Hangs the line up, as pulling a USB-serial adapter does: the program's
  // open end then fails its writes with EIO. The master's descriptor number
  // then reads as an empty file (never blocking) and takes writes unread.
  bool HangUp();

  // What the port's ioctl handler shares with this object.
  struct HandlerState {
    std::atomic<int> opens{0};
    std::atomic<unsigned long> failing_request{0};
    std::atomic<int> failing_errno{0};
  };

 private:
  SerialPortKind kind_;
  std::string name_;
  std::string devnode_;
  std::string syspath_;
  std::string parent_syspath_;  // empty for ports without a hardware parent
  int master_ = -1;
  UMockdevIoctlBase* handler_ = nullptr;
  HandlerState* state_;  // owned by the handler's signal connections
};

// Links the port `kernelName` under /dev/serial/by-id/`id` in the testbed,
// as udev names a port for good, whatever its kernel name at each plug.
// Replaces a link of that name; false when it could not be made.
bool LinkSerialById(const std::string& id, const std::string& kernelName);

}  // namespace support
