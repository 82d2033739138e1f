// SPDX-License-Identifier: GPL-3.0-or-later
// Device URIs come from outside (the print server's configuration, a command
// line): only the forms below are taken, and nothing in one can name a path.
#include "DeviceCatalog.h"
#include "DeviceUri.h"
#include "LineSettings.h"

#include <gtest/gtest.h>

namespace {

using send::DeviceAddress;

// Turns device URIs into a DeviceAddress and back, and checks both directions. The kind that
// ParseDeviceUri sets decides which fields count: port name and line settings for serial; vendor,
// product and a serial number or port path for USB. Bad input gives no address and a reason in
// error. SerialUri and UsbUri write the forms the parser reads, and PortPathFromLocation makes the
// same sort of bus and port text that USB URIs carry.
struct GoodUri {
  const char* uri;
  DeviceAddress::Kind kind;
  const char* port;  // serial port name, USB serial number or USB port path
  int vendor = 0;
  int product = 0;
  // Item numbers of the defaults, 9600 and RTS/CTS, so a serial row that sets neither checks that
  // the defaults are filled in.
  SInt8 baudItem = 13;
  SInt8 handshakeItem = 1;
};

class ParsesDeviceUri : public testing::TestWithParam<GoodUri> {};

TEST_P(ParsesDeviceUri, IntoTheDeviceItNames) {
  const GoodUri& c = GetParam();
  std::string error;
  const auto address = send::ParseDeviceUri(c.uri, error);
  ASSERT_TRUE(address) << error;
  EXPECT_EQ(address->kind, c.kind);
  if (c.kind == DeviceAddress::Kind::kSerial) {
    EXPECT_EQ(address->serialPort, c.port);
    EXPECT_EQ(address->line.baudRate, c.baudItem);
    EXPECT_EQ(address->line.handshake, c.handshakeItem);
  } else {
    EXPECT_EQ(address->vendor, c.vendor);
    EXPECT_EQ(address->product, c.product);
    // A USB address is named by serial number or by port; the row's text is compared with the
    // serial number if there is one, otherwise with the port path.
    EXPECT_EQ(address->usbSerial.empty() ? address->usbPort : address->usbSerial, c.port);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParsesDeviceUri,
    testing::Values(
        GoodUri{"plotfeed:/serial/ttyUSB0", DeviceAddress::Kind::kSerial, "ttyUSB0"},
        GoodUri{"plotfeed:/serial/usb-FTDI_FT232R_USB_UART_A600-if00-port0?baud=115200&handshake=none",
                DeviceAddress::Kind::kSerial, "usb-FTDI_FT232R_USB_UART_A600-if00-port0", 0, 0, 20, 3},
        GoodUri{"plotfeed:/serial/ttyS1?parity=odd", DeviceAddress::Kind::kSerial, "ttyS1"},
        // udev keeps an adapter's letters beyond ASCII in its by-id name.
        GoodUri{"plotfeed:/serial/usb-M%C3%BCller_%E5%88%87%E3%82%8A-if00-port0", DeviceAddress::Kind::kSerial,
                "usb-M\xC3\xBCller_\xE5\x88\x87\xE3\x82\x8A-if00-port0"},
        GoodUri{"plotfeed:/serial/%2E%2E%2E", DeviceAddress::Kind::kSerial, "..."},
        GoodUri{"plotfeed:/usb/0b75:0302/serial/R%20042", DeviceAddress::Kind::kUsb, "R 042", 0x0B75, 0x0302},
        GoodUri{"plotfeed:/usb/099F:0100/port/3-1.4.2", DeviceAddress::Kind::kUsb, "3-1.4.2", 0x099F, 0x0100}));

struct BadUri {
  const char* uri;
  const char* says;
};

class RefusesDeviceUri : public testing::TestWithParam<BadUri> {};

TEST_P(RefusesDeviceUri, WithAReason) {
  std::string error;
  EXPECT_FALSE(send::ParseDeviceUri(GetParam().uri, error)) << GetParam().uri;
  // Checks part of the message, so a URI refused for the wrong reason fails too.
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusesDeviceUri,
                         testing::Values(BadUri{"usb:/usb/0b75:0302/port/1-1", "not a plotfeed"},
                                         BadUri{"plotfeed://localhost/serial/ttyUSB0", "names no host"},
                                         BadUri{"plotfeed:serial/ttyUSB0", "starts with plotfeed:/usb/"},
                                         BadUri{"plotfeed:/serial/../../etc/passwd", "names one port"},
                                         BadUri{"plotfeed:/serial/..", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/%2Fdev%2Fsda", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/tty%00USB0", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/tty%zz", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/tty%4", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/tty$(reboot)", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/%2E%2E", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/%2E", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/%2E%2E%2Fsda", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/usb-M%C3%00", "invalid serial port name"},
                                         // Beyond ASCII: escaped, whole UTF-8, nothing that steers text.
                                         BadUri{"plotfeed:/serial/usb-M\xC3\xBCller", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/usb-M%C3", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/usb-%C0%AE%C0%AE", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/usb-%FF", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/usb-%C2%9B", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/usb-%E2%80%AE", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/usb-%7F", "invalid serial port name"},
                                         BadUri{"plotfeed:/serial/ttyUSB0#x", "no fragment"},
                                         BadUri{"plotfeed:/serial/ttyUSB0?baud=9601", "invalid baud"},
                                         BadUri{"plotfeed:/serial/ttyUSB0?baud=9600&baud=9600", "given twice"},
                                         BadUri{"plotfeed:/serial/ttyUSB0?speed=9600", "unknown line setting"},
                                         BadUri{"plotfeed:/serial/ttyUSB0?baud", "without a value"},
                                         BadUri{"plotfeed:/usb/0b75:0302/port/1-1?baud=9600", "serial ports only"},
                                         BadUri{"plotfeed:/usb/b75:302/port/1-1", "vendor:product"},
                                         BadUri{"plotfeed:/usb/0b75:0302/port/1-01", "invalid USB port"},
                                         BadUri{"plotfeed:/usb/0b75:0302/port/1", "invalid USB port"},
                                         BadUri{"plotfeed:/usb/0b75:0302/bus/1-1", "by serial/ or port/"},
                                         BadUri{"plotfeed:/usb/0b75:0302/serial/", "invalid serial number"},
                                         BadUri{"plotfeed:/usb/0b75:0302/serial/R%00", "invalid serial number"},
                                         BadUri{"plotfeed:/usb/0b75:0302/serial/R%4", "invalid serial number"},
                                         BadUri{"plotfeed:/usb/0b75:0302/serial/R\xC3\xB6", "invalid serial number"},
                                         BadUri{"plotfeed:/usb/0b75:0302/serial/a/b", "plotfeed:/usb/VVVV:PPPP"},
                                         BadUri{"plotfeed:/printer/x", "starts with plotfeed:/usb/"}));

TEST(DeviceUri, WhatIsFormattedParsesBackToTheSameDevice) {
  SerialPortInfoRecord line = send::kDefaultLineSettings;
  std::string error;
  ASSERT_TRUE(send::SetLineOption(line, "baud", "76800", error));
  ASSERT_TRUE(send::SetLineOption(line, "stop-bits", "2", error));
  const std::string serial = send::SerialUri("usb-Prolific_PL2303-if00-port0", line);
  EXPECT_EQ(serial,
            "plotfeed:/serial/usb-Prolific_PL2303-if00-port0?baud=76800&parity=none&data-bits=8&stop-bits=2&"
            "handshake=rtscts");
  auto parsed = send::ParseDeviceUri(serial, error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->line.baudRate, 19);
  EXPECT_EQ(parsed->line.stopBits, 2);

  EXPECT_EQ(send::UsbUri(0x099F, 0x0100, "", "1-1.2"), "plotfeed:/usb/099f:0100/port/1-1.2");
}

// Whatever serial number a cutter gives, the URI discovery prints for it
// names it again: the same bytes come back, to be compared with the device's.
struct SerialNumberCase {
  const char* name;
  std::string serial;
  std::string uri;
  friend void PrintTo(const SerialNumberCase& c, std::ostream* os) { *os << c.name; }
};

class SerialNumberUri : public testing::TestWithParam<SerialNumberCase> {};

TEST_P(SerialNumberUri, ComesBackAsTheDeviceGaveIt) {
  const SerialNumberCase& c = GetParam();
  const std::string uri = send::UsbUri(0x0B75, 0x0302, c.serial, "1-1");
  EXPECT_EQ(uri, c.uri);
  std::string error;
  const auto parsed = send::ParseDeviceUri(uri, error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->usbSerial, c.serial);
  EXPECT_EQ(parsed->usbPort, "");
}

INSTANTIATE_TEST_SUITE_P(
    Serials, SerialNumberUri,
    testing::Values(SerialNumberCase{"Plain", "RX-100_a.b~", "plotfeed:/usb/0b75:0302/serial/RX-100_a.b~"},
                    SerialNumberCase{"BeyondAscii", "R-\xC3\xB6-1", "plotfeed:/usb/0b75:0302/serial/R-%C3%B6-1"},
                    SerialNumberCase{"SlashSpacePercent", "A/B C%", "plotfeed:/usb/0b75:0302/serial/A%2FB%20C%25"},
                    SerialNumberCase{"Controls", "\x1B]0;x\x07\x7F",
                                     "plotfeed:/usb/0b75:0302/serial/%1B%5D0%3Bx%07%7F"},
                    SerialNumberCase{"NotUtf8", "\x9B\xFF", "plotfeed:/usb/0b75:0302/serial/%9B%FF"}),
    [](const auto& info) { return std::string(info.param.name); });

// The top byte is the bus and each hex digit after it is one port on the way to the device, up to
// the first zero: 0x02142000 is bus 2, then 1, 4, 2, so "2-1.4.2". 0x03000000 has no port digits
// and gives an empty string.
TEST(DeviceUri, PortPathFromLocation) {
  EXPECT_EQ(send::PortPathFromLocation(0x01100000), "1-1");
  EXPECT_EQ(send::PortPathFromLocation(0x02142000), "2-1.4.2");
  EXPECT_EQ(send::PortPathFromLocation(0x03000000), "");
}

}  // namespace
