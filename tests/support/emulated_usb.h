// SPDX-License-Identifier: GPL-3.0-or-later
// Emulated USB cutters: a umockdev testbed with usb_device entries and a
// usbdevfs ioctl handler of our own for each device node.
//
// Make the EmulatedUsb before anything opens a libusb context or enumerates
// udev (the process's libusb context never sees devices added to a testbed
// that did not exist when it was made), and run the test under umockdev's
// preload library. The handler answers in umockdev's own thread; every
// accessor here is safe to call from the test's thread meanwhile.
//
// A child process run with the same UMOCKDEV_DIR and the preload talks to the
// same handlers over umockdev's socket, as long as this object lives.
#pragma once

#include "testbed.h"

#include <umockdev.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace support {

struct UsbEndpoint {
  std::uint8_t address;     // bit 7 set for IN
  std::uint8_t attributes;  // 2 bulk, 3 interrupt, 1 isochronous
  std::uint16_t maxPacketSize = 64;
};

// What the descriptors of a device say.
struct UsbDeviceModel {
  std::uint16_t vendor;
  std::uint16_t product;
  std::uint8_t interfaceClass;
  std::uint8_t interfaceSubClass = 0;
  std::uint8_t interfaceProtocol = 0;
  std::vector<UsbEndpoint> endpoints;
  std::optional<std::string> productName = "Test Cutter";  // nullopt: the device has no product string
  std::optional<std::string> serialNumber;                 // nullopt: the device has no serial number
};

// The printer-class cutter (0x0B75/0x0302): bulk OUT 0x01, then bulk IN 0x82.
UsbDeviceModel RolandCutter();
// The vendor-class cutter (0x099F/0x0100): bulk IN 0x83 first, then bulk OUT 0x02 (pipe 2).
UsbDeviceModel SummaCutter();

// What the handler does with the next OUT transfer. Each fault is used once.
enum class UsbFault {
  kNone,
  kStall,   // the endpoint halts (URB status -EPIPE)
  kFail,    // a protocol error (URB status -EPROTO)
  kUnplug,  // the device goes away with the transfer (-ENODEV, and every later call)
  kHold,    // never completes until it is discarded
};

class EmulatedCutter {
 public:
  ~EmulatedCutter();
  EmulatedCutter(const EmulatedCutter&) = delete;
  EmulatedCutter& operator=(const EmulatedCutter&) = delete;

  const std::string& syspath() const { return syspath_; }
  const std::string& devnode() const { return devnode_; }
  // The device node's file inside the testbed.
  std::string NodeFile() const;
  // Where the device hangs: on bus 1, at port `port` of the root hub.
  unsigned port() const { return port_; }

  // Every OUT transfer that completed, each with its bytes in order.
  std::vector<std::vector<std::uint8_t>> Transfers() const;
  // The endpoint address each of those transfers went to.
  std::vector<std::uint8_t> TransferEndpoints() const;
  // All bytes of those transfers, joined.
  std::vector<std::uint8_t> Bytes() const;
  // When each of those transfers was submitted and when it was handed back
  // as completed, in the same order: the cutter's own log of a job's time.
  struct TransferTime {
    std::chrono::steady_clock::time_point submitted;
    std::chrono::steady_clock::time_point completed;
  };
  std::vector<TransferTime> TransferTimes() const;
  // OUT transfers submitted and not yet reaped.
  int InFlight() const;
  int ClaimAttempts() const;
  int SetConfigurationRequests() const;
  int DiscardedTransfers() const;
  bool Claimed() const;

  void ArmFault(UsbFault fault);
  // Claims answer EBUSY, as when another program holds the interface.
  void RefuseClaimsAsBusy(bool busy);
  // Every OUT transfer completes this long after it was submitted.
  void SetLatency(std::chrono::microseconds latency);
  // Every OUT transfer from now on is held, as by a cutter whose buffer is
  // full, until CompleteHeldWrites (or a discard) ends it.
  void HoldEveryWrite(bool hold);
  // Completes the held OUT transfers successfully now; how many there were.
  int CompleteHeldWrites();
  // OUT transfers submitted so far, whatever became of them.
  int SubmittedWrites() const;
  // The device is gone from now on (transfers in flight end with -ENODEV).
  // Its sysfs entry stays: discovery still lists it, and opening it fails.
  void Unplug();
  // A kernel driver (usblp for a printer-class cutter) holds the interface
  // until a claim disconnects it; a reconnect request binds it again.
  void BindKernelDriver(const std::string& name);
  bool KernelDriverBound() const;

 private:
  friend class EmulatedUsb;
  struct State;
  EmulatedCutter(UMockdevTestbed* testbed, std::string syspath, std::string devnode);
  static gboolean HandleIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);
  bool Handle(UMockdevIoctlClient* client);

  UMockdevTestbed* testbed_;
  std::string syspath_;
  std::string devnode_;
  unsigned port_ = 0;
  UMockdevIoctlBase* handler_ = nullptr;
  std::unique_ptr<State> state_;
};

// While it lives, opening the cutter's node is refused with EACCES on the
// calling thread, as for a user the udev rules did not give the cutter: the
// node's mode becomes 0 and the thread gives up the capabilities that let
// root past file modes (other threads keep theirs). Everything as before
// afterwards.
class NodeAccessDenied {
 public:
  explicit NodeAccessDenied(const EmulatedCutter& cutter);
  ~NodeAccessDenied();
  NodeAccessDenied(const NodeAccessDenied&) = delete;
  NodeAccessDenied& operator=(const NodeAccessDenied&) = delete;

 private:
  std::string node_;
  unsigned mode_ = 0;
  bool dropped_ = false;
  std::uint32_t effective_ = 0;  // the thread's effective capabilities before
};

class EmulatedUsb {
 public:
  // Hangs the cutters off `testbed`, by default the process's one testbed.
  explicit EmulatedUsb(UMockdevTestbed* testbed = Testbed());
  ~EmulatedUsb();
  EmulatedUsb(const EmulatedUsb&) = delete;
  EmulatedUsb& operator=(const EmulatedUsb&) = delete;

  // Adds a device on bus 1 at the next address; devices are listed in the
  // order they were added. The reference lives as long as this object.
  EmulatedCutter& Add(const UsbDeviceModel& model);
  // The same at port `port` of the root hub, where a device that was
  // removed from the testbed hung: the cutter plugged in again.
  EmulatedCutter& AddAtPort(const UsbDeviceModel& model, unsigned port);
  UMockdevTestbed* testbed() const { return testbed_; }

 private:
  UMockdevTestbed* testbed_;
  std::vector<std::unique_ptr<EmulatedCutter>> cutters_;
};

}  // namespace support
