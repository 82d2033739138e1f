// SPDX-License-Identifier: GPL-3.0-or-later
// The serial connection against emulated ports: what reaches the device, the
// settings each menu item asks for, writing without blocking, flow control.
#include "child_run.h"
#include "CSerialMacOSX.h"
#include "SerialTesting.h"
#include "emulated_serial.h"
#include "port_fixture.h"
#include "line_rate.h"
#include "serial_test_util.h"
#include "termios_recorder.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <chrono>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using serial_test::DeviceSettings;
using serial_test::SetDeviceSettings;
using serial_test::Settings;
using support::EmulatedSerialPort;
using support::SerialPortKind;

class SerialConnection : public serial_test::PortFixture {
 protected:
  // Changes the device's settings before the program opens it.
  template <typename Change>
  void PrepareDevice(Change change) {
    // Reads, changes and writes back, so that only what the callback names differs from the port's
    // present settings.
    termios settings = DeviceSettings(*port_);
    change(settings);
    // A fatal assertion returns from this helper alone; the test body goes on with the failure
    // recorded.
    ASSERT_TRUE(SetDeviceSettings(*port_, settings));
  }

  // The settings the program asked for, in order (the device's own end aside).
  std::vector<termios> ProgramRequests() const {
    std::vector<termios> requests;
    for (const auto& request : serial_test::RecordedRequests()) {
      // The emulated port's master is the test's end, so requests made on that descriptor are left
      // out. What remains keeps its recorded order, which lets callers take front() as the first
      // request of an open.
      if (request.fd != port_->master()) requests.push_back(request.settings);
    }
    return requests;
  }

  // Writes all of `bytes` as the transfer job does, offering the rest again
  // after a short write, and reads the device's side as it goes.
  std::vector<unsigned char> Transfer(CSerialMacOSX& serial, const std::vector<unsigned char>& bytes) {
    std::vector<unsigned char> received;
    size_t sent = 0;
    auto last_progress = std::chrono::steady_clock::now();
    while (sent < bytes.size()) {
      // The count goes in as the number of bytes offered and comes back as the number taken. A
      // count of 0 with noErr means a full or stopped line, so the loop simply offers the same
      // bytes again.
      unsigned long count = bytes.size() - sent;
      EXPECT_EQ(serial.WriteBytes(bytes.data() + sent, &count), noErr);
      sent += count;
      // Emptying the device's side on each pass makes room for the next write; with nobody
      // reading, a large transfer would come to a halt.
      auto got = port_->ReceiveAvailable();
      received.insert(received.end(), got.begin(), got.end());
      // Movement at either end counts as progress, so the 5 s limit measures a complete standstill
      // and not the length of the whole transfer.
      if (count > 0 || !got.empty()) last_progress = std::chrono::steady_clock::now();
      if (std::chrono::steady_clock::now() - last_progress > 5s) {
        ADD_FAILURE() << "the port took nothing for 5 s after " << sent << " bytes";
        break;
      }
    }
    // The last bytes taken may not have arrived when the loop ends. With 1024 bytes sent and 1000
    // read so far, this waits for the other 24.
    auto rest = port_->Receive(bytes.size() - received.size(), 5s);
    received.insert(received.end(), rest.begin(), rest.end());
    return received;
  }
};

std::vector<unsigned char> EveryByteValue(int times) {
  std::vector<unsigned char> bytes(256 * times);
  // The cast wraps at 256: index 255 gives 255, index 256 gives 0 and index 259 gives 3. Each
  // value therefore occurs `times` times, the line feed and the flow-control characters 17 and 19
  // among them.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
  return bytes;
}

// --- What reaches the device ---

class EveryByte : public SerialConnection, public testing::WithParamInterface<int> {};

TEST_P(EveryByte, ArrivesUnchangedUnderEachHandshake) {
  // A cooked line would turn LF into CR LF and eat special characters.
  PrepareDevice([](termios& t) {
    t.c_oflag |= OPOST | ONLCR;
    t.c_iflag |= ICRNL | IXON;
    t.c_lflag |= ICANON | ECHO | ISIG;
  });
  // The items are handshake, rate, data bits, parity and stop bits, in that order. By the tables
  // below, 13, 4, 1, 1 is 9600 bit/s, 8 data bits, no parity and one stop bit.
  const SerialPortInfoRecord settings = Settings(GetParam(), 13, 4, 1, 1);
  CSerialMacOSX serial(&settings, &record_);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  const auto bytes = EveryByteValue(4);
  // Four rounds make 1024 bytes. Comparing whole vectors catches a lost, added, changed or
  // reordered byte alike.
  EXPECT_EQ(Transfer(serial, bytes), bytes);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
}

INSTANTIATE_TEST_SUITE_P(Handshakes, EveryByte, testing::Values(1, 2, 3),
                         [](const auto& info) { return "Handshake" + std::to_string(info.param); });

// --- Flow control ---

struct HandshakeRow {
  int item;
  // The device's state before the open; the two fields after it are what the open must leave
  // behind.
  bool device_had_rtscts;
  bool rtscts;
  bool xon_xoff;
  friend void PrintTo(const HandshakeRow& row, std::ostream* out) {
    *out << "item " << row.item << (row.device_had_rtscts ? " after RTS/CTS" : " after none");
  }
};

class HandshakeItem : public SerialConnection, public testing::WithParamInterface<HandshakeRow> {};

TEST_P(HandshakeItem, SetsFlowControl) {
  const HandshakeRow row = GetParam();
  PrepareDevice([&](termios& t) {
    if (row.device_had_rtscts)
      t.c_cflag |= CRTSCTS;
    else
      t.c_cflag &= ~CRTSCTS;
    // All three software flow-control flags start set, so a row expecting them off shows that the
    // open cleared them. Item 0 with RTS/CTS on before, for example, must keep RTS/CTS and still
    // lose XON/XOFF.
    t.c_iflag |= IXON | IXOFF | IXANY;
  });
  const SerialPortInfoRecord settings = Settings(row.item, 13, 4, 1, 1);
  CSerialMacOSX serial(&settings, &record_);
  // Recording starts after PrepareDevice and just before the open, so that the count below covers
  // the requests of the open alone.
  serial_test::StartRecording();
  ASSERT_EQ(serial.OpenSerialComm(), noErr);

  const termios device = DeviceSettings(*port_);
  EXPECT_EQ((device.c_cflag & CRTSCTS) != 0, row.rtscts);
  EXPECT_EQ((device.c_iflag & IXON) != 0, row.xon_xoff);
  EXPECT_EQ((device.c_iflag & IXOFF) != 0, row.xon_xoff);
  EXPECT_EQ(device.c_iflag & IXANY, 0u);
  // 17 and 19 are the usual XON and XOFF characters. Without XON/XOFF both slots must be disabled,
  // whatever the device had in them.
  EXPECT_EQ(device.c_cc[VSTART], row.xon_xoff ? 17 : _POSIX_VDISABLE);
  EXPECT_EQ(device.c_cc[VSTOP], row.xon_xoff ? 19 : _POSIX_VDISABLE);
  // The flow control is written back even when the item changes nothing.
  EXPECT_EQ(ProgramRequests().size(), 2u);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
}

INSTANTIATE_TEST_SUITE_P(FlowControl, HandshakeItem,
                         testing::Values(HandshakeRow{1, false, true, false},  // hardware
                                         HandshakeRow{2, true, false, true},   // XON/XOFF
                                         HandshakeRow{3, true, false, false},  // none
                                         HandshakeRow{0, true, true, false},   // others: as the device had it
                                         HandshakeRow{4, false, false, false}, HandshakeRow{-1, true, true, false}),
                         [](const auto& info) {
                           const int item = info.param.item;
                           // Test names may hold only letters, digits and underscores, so a minus
                           // sign is spelled out: item -1 after RTS/CTS becomes
                           // Minus1_AfterRtsCts.
                           return (item < 0 ? "Minus" + std::to_string(-item) : std::to_string(item)) +
                                  (info.param.device_had_rtscts ? "_AfterRtsCts" : "_AfterNone");
                         });

// --- Rate: every rate, read back the way the kernel keeps it ---

struct RateRow {
  int item;
  unsigned rate;
  friend void PrintTo(const RateRow& row, std::ostream* out) { *out << "item " << row.item << ": " << row.rate; }
};

class BaudRateItem : public SerialConnection, public testing::WithParamInterface<RateRow> {};

TEST_P(BaudRateItem, RunsTheLineAtItsRate) {
  // XON/XOFF and two stop bits: the rate, set last, must not undo them.
  const SerialPortInfoRecord settings = Settings(2, GetParam().item, 4, 1, 2);
  CSerialMacOSX serial(&settings, &record_);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);

  // Reads the rate as a number, which also works for rates that have no B constant, such as 14400,
  // 28800 and 76800.
  const auto rate = support::ReadLineRate(port_->master());
  ASSERT_TRUE(rate.has_value());
  EXPECT_EQ(rate->output, GetParam().rate);
  EXPECT_EQ(rate->input, GetParam().rate);
  const termios device = DeviceSettings(*port_);
  // Handshake item 2 and stop bits item 2 were applied before the rate. If setting the rate wrote
  // back stale flags, these two checks would show it.
  EXPECT_NE(device.c_iflag & IXON, 0u);
  EXPECT_NE(device.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
}

INSTANTIATE_TEST_SUITE_P(Rate, BaudRateItem,
                         testing::Values(RateRow{1, 50}, RateRow{2, 75}, RateRow{3, 110}, RateRow{4, 134},
                                         RateRow{5, 150}, RateRow{6, 200}, RateRow{7, 300}, RateRow{8, 600},
                                         RateRow{9, 1200}, RateRow{10, 1800}, RateRow{11, 2400}, RateRow{12, 4800},
                                         RateRow{13, 9600}, RateRow{14, 14400}, RateRow{15, 19200}, RateRow{16, 28800},
                                         RateRow{17, 38400}, RateRow{18, 57600}, RateRow{19, 76800},
                                         RateRow{20, 115200}, RateRow{21, 230400},
                                         // Any other item runs at 9600.
                                         RateRow{0, 9600}, RateRow{22, 9600}, RateRow{-1, 9600}, RateRow{127, 9600},
                                         RateRow{-128, 9600}),
                         [](const auto& info) {
                           const int item = info.param.item;
                           // The item is held as an int, so negating -128 gives 128 without
                           // overflow.
                           return "Item" + (item < 0 ? "Minus" + std::to_string(-item) : std::to_string(item));
                         });

// A rate without a B constant, followed by one with: the second open must not
// keep the first one's custom rate.
TEST_F(SerialConnection, OrdinaryRateReplacesAnOtherRate) {
  // Both passes use the same device but a new connection object, so a leftover of the first rate
  // could only come from the device's settings.
  for (const auto& [item, rate] : {std::pair{19, 76800u}, std::pair{13, 9600u}}) {
    const SerialPortInfoRecord settings = Settings(1, item, 4, 1, 1);
    CSerialMacOSX serial(&settings, &record_);
    ASSERT_EQ(serial.OpenSerialComm(), noErr);
    const auto read = support::ReadLineRate(port_->master());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->output, rate);
    // Keep the settings the program chose instead of restoring the old ones.
    const termios chosen = DeviceSettings(*port_);
    // Closing puts back the settings from before the open. They are therefore read before the
    // close and written again after it; otherwise the second pass would not start from 76800.
    EXPECT_EQ(serial.CloseSerialComm(), noErr);
    ASSERT_TRUE(SetDeviceSettings(*port_, chosen));
  }
}

// --- Data bits (character size), parity, stop bits ---

struct FramingRow {
  // The first three fields are the menu items passed in; the others are the flags the open must
  // ask for.
  int data_bits_item;
  int parity_item;
  int stop_bits_item;
  // The character size is a field of several bits, so it is compared whole under CSIZE, while the
  // other flags are tested as on or off.
  tcflag_t csize;
  bool parenb;
  bool parodd;
  bool cstopb;
  friend void PrintTo(const FramingRow& row, std::ostream* out) {
    *out << "items " << row.data_bits_item << "/" << row.parity_item << "/" << row.stop_bits_item;
  }
};

class FramingItems : public SerialConnection, public testing::WithParamInterface<FramingRow> {};

TEST_P(FramingItems, AskForTheFraming) {
  const FramingRow row = GetParam();
  // The device had odd parity and two stop bits.
  PrepareDevice([](termios& t) { t.c_cflag |= PARODD | CSTOPB; });
  const SerialPortInfoRecord settings = Settings(1, 13, row.data_bits_item, row.parity_item, row.stop_bits_item);
  CSerialMacOSX serial(&settings, &record_);
  serial_test::StartRecording();
  ASSERT_EQ(serial.OpenSerialComm(), noErr);

  // A pty forces CS8 and clears PARENB: check those on the request.
  const auto requests = ProgramRequests();
  // Stops the test here if nothing was recorded, because front() on an empty vector is undefined.
  ASSERT_FALSE(requests.empty());
  // The framing has to be in the first request already; the flow control is written separately.
  const termios& asked = requests.front();
  EXPECT_EQ(asked.c_cflag & CSIZE, row.csize);
  EXPECT_EQ((asked.c_cflag & PARENB) != 0, row.parenb);
  // PARODD was set beforehand. Parity item 3 must clear it, item 2 must have it set, and the items
  // that mean no parity leave it alone, which is why their rows expect parodd without parenb.
  EXPECT_EQ((asked.c_cflag & PARODD) != 0, row.parodd);
  EXPECT_EQ((asked.c_cflag & CSTOPB) != 0, row.cstopb);
  // What a pty keeps, on the device.
  const termios device = DeviceSettings(*port_);
  EXPECT_EQ((device.c_cflag & PARODD) != 0, row.parodd);
  // CSTOPB was set beforehand too, so the rows with stop bits item 0, 1 or 3 prove that it is
  // cleared, not merely left unset.
  EXPECT_EQ((device.c_cflag & CSTOPB) != 0, row.cstopb);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
}

// There is no name generator here, so the tests are numbered, and PrintTo tells which items a
// failing row holds.
INSTANTIATE_TEST_SUITE_P(DataBitsParityStopBits, FramingItems,
                         testing::Values(
                             // Data bits (4 and anything else: 8)
                             FramingRow{1, 1, 1, CS5, false, true, false}, FramingRow{2, 1, 1, CS6, false, true, false},
                             FramingRow{3, 1, 1, CS7, false, true, false}, FramingRow{4, 1, 1, CS8, false, true, false},
                             FramingRow{0, 1, 1, CS8, false, true, false}, FramingRow{5, 1, 1, CS8, false, true, false},
                             FramingRow{-3, 1, 1, CS8, false, true, false},
                             // Parity; "none" leaves PARODD as the device had it
                             FramingRow{4, 2, 1, CS8, true, true, false}, FramingRow{4, 3, 1, CS8, true, false, false},
                             FramingRow{4, 0, 1, CS8, false, true, false}, FramingRow{4, 4, 1, CS8, false, true, false},
                             // Stop bits
                             FramingRow{4, 1, 2, CS8, false, true, true}, FramingRow{4, 1, 0, CS8, false, true, false},
                             FramingRow{4, 1, 3, CS8, false, true, false}));

// --- Raw mode ---

TEST_F(SerialConnection, AsksForRawModeWithEverySpecialCharacterDisabled) {
  // Starts from the opposite of what the open must ask for: flags to be cleared are set, flags to
  // be set are cleared. A device that was already raw would let an open that changes nothing pass.
  PrepareDevice([](termios& t) {
    t.c_iflag |= ICRNL | IXON | ISTRIP;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ECHO | ECHOE | ISIG | IEXTEN;
    t.c_cflag &= ~(CLOCAL | CREAD);
    t.c_cc[VINTR] = 3;
    t.c_cc[VEOF] = 4;
  });
  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record_);
  serial_test::StartRecording();
  ASSERT_EQ(serial.OpenSerialComm(), noErr);

  const auto requests = ProgramRequests();
  ASSERT_FALSE(requests.empty());
  // The request is checked for the flags and the device for the special characters, since a pty
  // may alter some of the flags it is given.
  const termios& asked = requests.front();
  EXPECT_EQ(asked.c_iflag, 0u);
  EXPECT_EQ(asked.c_oflag, 0u);
  EXPECT_EQ(asked.c_lflag & (ICANON | ECHO | ECHOE | ISIG), 0u);
  EXPECT_NE(asked.c_lflag & IEXTEN, 0u) << "local flags the program does not name stay as read";
  // CLOCAL ignores the modem's status lines and CREAD enables the receiver. Both were cleared
  // above, so the open itself must set them.
  EXPECT_EQ(asked.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
  const termios device = DeviceSettings(*port_);
  for (int i = 0; i < NCCS; ++i) {
    // VTIME holds a time, not a character, and is checked on its own below.
    if (i == VTIME) continue;
    EXPECT_EQ(device.c_cc[i], i == VMIN ? 0 : _POSIX_VDISABLE) << "c_cc[" << i << "]";
  }
  // VTIME counts tenths of a second. With VMIN at 0, a blocking read returns as soon as a byte is
  // there, or empty-handed after 1 s.
  EXPECT_EQ(device.c_cc[VTIME], 10);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
}

// --- Writing without blocking ---

TEST_F(SerialConnection, FullAndPartlyFullQueue) {
  // Handshake item 3 has no flow control, so nothing but a full queue can hold the output back.
  const SerialPortInfoRecord settings = Settings(3, 13, 4, 1, 1);
  CSerialMacOSX serial(&settings, &record_);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);

  // Nobody reads the device: a chunk larger than the output queue is taken in
  // part, then the queue is full and takes nothing, without an error.
  std::vector<unsigned char> bytes(256 * 1024);
  // The running value is an int cut down to a byte on each store, so 256 is stored as 0 and 257 as
  // 1.
  std::iota(bytes.begin(), bytes.end(), 0);
  unsigned long count = bytes.size();
  ASSERT_EQ(serial.WriteBytes(bytes.data(), &count), noErr);
  EXPECT_GT(count, 0u);
  EXPECT_LT(count, bytes.size());
  size_t sent = count;
  bool full = false;
  // The queue may take a little more after the first short write, so the loop goes on until a call
  // reports 0. The limit on attempts keeps it from running forever.
  for (int attempt = 0; attempt < 1000 && !full; ++attempt) {
    count = bytes.size() - sent;
    ASSERT_EQ(serial.WriteBytes(bytes.data() + sent, &count), noErr);
    sent += count;
    full = count == 0;
  }
  EXPECT_TRUE(full) << "the output queue never filled";

  // Whatever was taken arrives once, in order; the rest is offered again.
  std::vector<unsigned char> received = port_->Receive(sent, 5s);
  // The pattern repeats every 256 bytes, so the length is checked as well as the contents.
  ASSERT_EQ(received.size(), sent);
  // The remainder starts at the first byte not taken. Had the queue accepted 4096 bytes, this
  // would begin at index 4096, and the two received parts joined must equal the original.
  const std::vector<unsigned char> rest(bytes.begin() + sent, bytes.end());
  const auto tail = Transfer(serial, rest);
  received.insert(received.end(), tail.begin(), tail.end());
  EXPECT_EQ(received, bytes);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
}

TEST_F(SerialConnection, ZeroByteWriteTakesNothing) {
  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record_);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  // A valid pointer, so that the test is about the zero count and not about the paramErr a null
  // pointer gives.
  const unsigned char byte = 'x';
  unsigned long count = 0;
  EXPECT_EQ(serial.WriteBytes(&byte, &count), noErr);
  EXPECT_EQ(count, 0u);
  // Waits 100 ms for a byte that must not come; an immediate look could miss one still on its way.
  EXPECT_TRUE(port_->Receive(1, 100ms).empty());
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
}

// --- Flow control from the device ---

struct XoffRow {
  int handshake;
  // True when an XOFF from the device must hold back the program's writes.
  bool stops;
  friend void PrintTo(const XoffRow& row, std::ostream* out) { *out << "handshake " << row.handshake; }
};

class DeviceSendsXoff : public SerialConnection, public testing::WithParamInterface<XoffRow> {
 protected:
  // Sends a flow-control byte followed by a marker, and waits until the
  // line has processed both: the marker then waits in the input queue. The
  // queue is asked through the connection's own descriptor: the port is in
  // exclusive mode, so a new open of it is refused to anyone but root.
  void SendAndSettle(bool xoff) {
    const unsigned char marker = 'm';
    ASSERT_TRUE(xoff ? port_->SendXoff() : port_->SendXon());
    ASSERT_TRUE(port_->Send({&marker, 1}));
    const std::vector<int> open = serial_test::DescriptorsOnThePort(*port_);
    ASSERT_FALSE(open.empty()) << "the connection has no descriptor on the port";
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    int waiting = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      ASSERT_EQ(ioctl(open.front(), FIONREAD, &waiting), 0);
      if (waiting >= markers_ + 1) break;
      std::this_thread::sleep_for(1ms);
    }
    ++markers_;
    ASSERT_GE(waiting, markers_) << "the line never processed what the device sent";
  }
  int markers_ = 0;
};

TEST_P(DeviceSendsXoff, StopsTheFlowOnlyUnderXonXoff) {
  const SerialPortInfoRecord settings = Settings(GetParam().handshake, 13, 4, 1, 1);
  CSerialMacOSX serial(&settings, &record_);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  const auto bytes = EveryByteValue(1);

  // The XOFF must have been processed before the write; otherwise the write could slip through and
  // the count would depend on timing.
  SendAndSettle(true);
  unsigned long count = bytes.size();
  EXPECT_EQ(serial.WriteBytes(bytes.data(), &count), noErr);
  if (GetParam().stops) {
    // A stopped line looks like a full queue to the caller: noErr with nothing taken.
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(port_->Receive(1, 100ms).empty());
    SendAndSettle(false);
    // None of the first offer was taken, so after the XON the whole array is sent from its start
    // and must arrive exactly once.
    EXPECT_EQ(Transfer(serial, bytes), bytes);
  } else {
    // Here the XOFF is mere data, and all 256 bytes are taken by a single write.
    EXPECT_EQ(count, bytes.size());
    EXPECT_EQ(port_->Receive(bytes.size(), 5s), bytes);
  }
  EXPECT_EQ(serial.FlushSerialComm(), noErr);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
}

INSTANTIATE_TEST_SUITE_P(Handshakes, DeviceSendsXoff,
                         testing::Values(XoffRow{2, true}, XoffRow{1, false}, XoffRow{3, false}),
                         [](const auto& info) { return "Handshake" + std::to_string(info.param.handshake); });

// --- Result codes ---

TEST_F(SerialConnection, ClosedPortAndNullPointers) {
  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record_);
  const unsigned char byte = 'x';
  // A value that no call here should produce, so that any write to the count shows.
  unsigned long count = 7;
  EXPECT_EQ(serial.WriteBytes(&byte, &count), fnOpnErr);
  EXPECT_EQ(count, 7u) << "the count is not touched";
  // The port is still closed, yet the answer is paramErr: null pointers are reported ahead of the
  // closed port.
  EXPECT_EQ(serial.WriteBytes(nullptr, &count), paramErr);
  EXPECT_EQ(serial.WriteBytes(&byte, nullptr), paramErr);
  EXPECT_EQ(count, 7u);
  // Flushing and setting the handshake report a closed port as notOpenErr, whereas WriteBytes
  // reports fnOpnErr.
  EXPECT_EQ(serial.FlushSerialComm(), notOpenErr);
  EXPECT_EQ(serial.SetHShake(), notOpenErr);

  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  EXPECT_EQ(serial.WriteBytes(nullptr, &count), paramErr);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(serial.FlushSerialComm(), noErr);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
  // After the close, the object answers as it did before it was ever opened.
  EXPECT_EQ(serial.WriteBytes(&byte, &count), fnOpnErr);
  EXPECT_EQ(serial.FlushSerialComm(), notOpenErr);
}

TEST_F(SerialConnection, OpensWithoutBecomingTheControllingTerminal) {
  // A session leader without a controlling terminal (like a program started
  // from the desktop) acquires the first terminal it opens without O_NOCTTY.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A freshly forked child does not lead a process group, so setsid succeeds and leaves it a
    // session leader with no controlling terminal.
    setsid();
    const SerialPortInfoRecord settings = serial_test::StartSettings();
    CSerialMacOSX serial(&settings, &record_);
    // Leaves by _exit, so the child does not run the exit handlers or flush the buffered output it
    // inherited from the test process.
    if (serial.OpenSerialComm() != noErr) _exit(2);
    // Field 7 of /proc/self/stat is the controlling terminal, 0 for none.
    int controlling = -1;
    if (FILE* stat = fopen("/proc/self/stat", "r")) {
      // The six starred conversions skip fields without counting them, so a successful read
      // returns 1. On failure the value stays -1 and the child exits with 1, never with a false
      // success.
      if (fscanf(stat, "%*d %*s %*c %*d %*d %*d %d", &controlling) != 1) controlling = -1;
      fclose(stat);
    }
    _exit(controlling == 0 ? 0 : 1);
  }
  // The time limit turns an open that hangs into a failed test.
  const std::optional<int> status = support::WaitForChild(child, 10s);
  ASSERT_TRUE(status) << "the child did not finish";
  // A child killed by a signal has no exit code, so this is settled before the code is read.
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0) << "1: the port became the controlling terminal; 2: the open failed";
}

}  // namespace
