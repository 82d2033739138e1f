// SPDX-License-Identifier: GPL-3.0-or-later
// A job that cannot start (no memory for its progress dialog, no dialog to
// show) is a failure the user is told, through the whole program on the
// headless screen; the port or cutter is never opened.
#include "send_fixture.h"

#include "ProgressDialog.h"

#include "MacMemory.h"
#include "SendFailure.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "toolbox/resources.h"
#include "toolbox/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <ostream>
#include <string>

namespace {

// Armed, the next nothrow allocation of an object the size of the progress
// dialog's fails: how the job's `new (std::nothrow)` sees a full memory.
std::size_t sFailNothrowOfSize = 0;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (sFailNothrowOfSize != 0 && size == sFailNothrowOfSize) {
    sFailNothrowOfSize = 0;
    return nullptr;
  }
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }

namespace plotfeed::testing {
namespace {

enum class Failure { kNoMemoryForTheDialogObject, kNoDialogResource };

struct StartCase {
  const char* name;
  bool viaSerial;
  Failure failure;
  std::string line;  // the alert's second line
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// The size of the job's ProgressDialog, which no other allocation of a job
// shares.
constexpr std::size_t kProgressDialogSize = sizeof(ProgressDialog);

class JobStartFailureTest : public SendFixture, public ::testing::WithParamInterface<StartCase> {
 protected:
  JobStartFailureTest()
      : port(support::SerialPortKind::kUsbSerial, "ttyUSB0", "/dev/plotfeed-ttyUSB0"),
        cutter(usb.Add(support::RolandCutter())) {}
  ~JobStartFailureTest() override {
    sFailNothrowOfSize = 0;
    platform::testing::UseApplicationResources();
  }
  support::EmulatedSerialPort port;
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
};

TEST_P(JobStartFailureTest, TheUserIsToldAndNothingIsOpened) {
  const StartCase& c = GetParam();
  const std::string path = WriteJobFile("job.plt", JobBytes(300));
  StartProgram();
  if (c.failure == Failure::kNoDialogResource) {
    platform::resources::ResourceSet resources = platform::resources::Current();
    std::erase_if(resources.dialogs, [](const auto& dialog) { return dialog.id == 128; });
    platform::testing::InstallResources(std::move(resources));
  } else {
    sFailNothrowOfSize = kProgressDialogSize;
  }
  SendThroughMenu(c.viaSerial ? kSendSerialItem : kSendUSBItem, path);

  const auto failures = FailureAlerts();
  ASSERT_EQ(failures.size(), 1u) << "the job ended as if it had been sent";
  ASSERT_GE(failures[0].lines.size(), 2u);
  EXPECT_EQ(failures[0].lines[1], c.line);
  EXPECT_NE(app->lastTransferStatus, 0);
  EXPECT_TRUE(port.ReceiveAvailable().empty());
  EXPECT_EQ(cutter.ClaimAttempts(), 0) << "the cutter was opened";
}

const std::string kNoMemory = ": there is not enough memory to send the file.";
const std::string kNoDialog = ": the progress dialog could not be made (a fault in Plotfeed).";

INSTANTIATE_TEST_SUITE_P(Ways, JobStartFailureTest,
                         ::testing::Values(StartCase{"SerialNoMemory", true, Failure::kNoMemoryForTheDialogObject,
                                                     "Serial port ttyUSB0" + kNoMemory},
                                           StartCase{"SerialNoDialog", true, Failure::kNoDialogResource,
                                                     "Serial port ttyUSB0" + kNoDialog},
                                           StartCase{"UsbNoMemory", false, Failure::kNoMemoryForTheDialogObject,
                                                     "USB cutter Roland-Test Cutter" + kNoMemory},
                                           StartCase{"UsbNoDialog", false, Failure::kNoDialogResource,
                                                     "USB cutter Roland-Test Cutter" + kNoDialog}),
                         [](const auto& info) { return std::string(info.param.name); });

// No memory for the dialog's items: the job says so in the memory's words.
TEST_F(JobStartFailureTest, NoMemoryForTheDialogsItemsIsMemoryFull) {
  StartProgram();
  for (const Boolean viaSerial : {true, false}) {
    Handle data = NewHandle(300);
    ASSERT_NE(data, nullptr);
    platform::testing::FailNthAllocation(1);
    const OSErr result = viaSerial ? app->DoSendSerialData(data, nullptr) : app->DoSendUSBData(data, nullptr);
    platform::testing::FailNthAllocation(0);
    DisposeHandle(data);
    EXPECT_EQ(result, memFullErr) << (viaSerial ? "serial" : "USB");
    EXPECT_EQ(app->lastTransferStatus, memFullErr);
  }
  EXPECT_TRUE(port.ReceiveAvailable().empty());
  EXPECT_EQ(cutter.ClaimAttempts(), 0);
}

}  // namespace
}  // namespace plotfeed::testing
