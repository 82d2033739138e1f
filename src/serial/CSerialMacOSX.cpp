// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSerialMacOSX.h"

#include "Events.h"
#include "IOReturn.h"
#include "SerialAlarm.h"
#include "LineSettingTable.h"
#include "SerialOtherRate.h"
#include "SerialTesting.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <thread>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kDrainTimeout = std::chrono::seconds(30);
constexpr milliseconds kClosePause = std::chrono::seconds(3);

milliseconds sDrainTimeout = kDrainTimeout;
milliseconds sClosePause = kClosePause;
serial_testing::DrainProc sDrain = &tcdrain;

// The line rate of an item of the Baud Rate menu; one outside the menu
// gives the table's fallback rate.
unsigned BaudRateForItem(SInt8 item) { return unsigned(LineSettingInEffect(kBaudRateSetting, item)->value); }

// Linux names a rate by a B constant, which its row in LineSettingRows.def
// carries; rates it has none for (OTHER_RATE) are set through SetOtherRate.
// False when `rate` has no constant.
constexpr speed_t OTHER_RATE = 0;  // B0 is a hang-up, never a rate of the menu

struct RateSpeed {
  LineSettingKind kind;
  long rate;
  speed_t speed;
};
constexpr RateSpeed kRateSpeeds[] = {
#define LINE_SETTING(kind, menuText, value, name, words, speed) {k##kind##Setting, value, speed},
#include "LineSettingRows.def"
#undef LINE_SETTING
};

bool SpeedForRate(unsigned rate, speed_t* speed) {
  for (const RateSpeed& row : kRateSpeeds) {
    if (row.kind == kBaudRateSetting && row.rate == long(rate) && row.speed != OTHER_RATE) {
      *speed = row.speed;
      return true;
    }
  }
  return false;
}

// The pause of a program that has no windows to keep drawing.
void SleepTicks(UInt32 numTicks, UInt32* finalTicks) {
  std::this_thread::sleep_for(std::chrono::microseconds(std::uint64_t(numTicks) * 1'000'000 / 60));
  if (finalTicks) *finalTicks = TickCount();
}

// The fixed pause after the drain, in whole ticks (rounded up). The window
// program's Delay keeps the screen drawing and the run loop serving meanwhile
// and takes no event, so the progress dialog stays painted and no command can
// start.
void PauseFor(milliseconds pause, void (*wait)(UInt32 numTicks, UInt32* finalTicks)) {
  if (pause <= milliseconds::zero()) return;
  const auto ticks = (pause.count() * 60 + 999) / 1000;
  wait(static_cast<UInt32>(ticks), nullptr);
}

// Whether another program holds the port with TIOCEXCL. Root may open such a
// port all the same, so it is asked rather than left to the open. A kernel
// that cannot tell (before 3.8) is taken to mean no.
bool HeldExclusivelyByAnother(int fileDescriptor) {
  int exclusive = 0;
  return ioctl(fileDescriptor, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

// Drains the output queue, restarting after any signal but the alarm's own
// timer once it has run out: a quit asked from outside (SIGTERM, SIGINT) or a
// stray SIGALRM lets the drain go on within its bound, and the job's tail is
// not thrown away. A drain that returned 0 completed, whenever the timer ran
// out. 0, kIOReturnTimeout, or the errno of a failed drain.
SInt32 DrainWithinBound(int fileDescriptor) {
  for (;;) {
    if (sDrain(fileDescriptor) == 0) return noErr;
    const int failure = errno;
    if (failure != EINTR) return failure;
    if (AlarmExpired()) return kIOReturnTimeout;
  }
}

}  // namespace

const SerialCloseBehaviour kPlainSerialClose = {&SleepTicks, nullptr};

namespace serial_testing {

void SetCloseTimings(milliseconds drainBound, milliseconds pause) {
  sDrainTimeout = drainBound;
  sClosePause = pause;
}

void SetDrainProc(DrainProc drain) { sDrain = drain ? drain : &tcdrain; }

}  // namespace serial_testing

void alarm_handler(int /*signalNumber*/, siginfo_t* info, void* /*context*/) {
  const int saved = errno;
  NoteAlarmSignal(info);
  errno = saved;
}

CSerialMacOSX::CSerialMacOSX(const SerialPortInfoRecord* settings, const SerialPortNameRecord* port,
                             const SerialCloseBehaviour* close) {
  fileDescriptor = -1;
  SetCloseBehaviour(close);
  std::memset(&savedSettings, 0, sizeof(savedSettings));
  // The record holds at most 254 characters and the NUL; copy no further
  // than the field even if a record lacks its NUL.
  const size_t length = strnlen(port->calloutPath, sizeof(devicePath) - 1);
  std::memcpy(devicePath, port->calloutPath, length);
  devicePath[length] = '\0';
  portSettings = *settings;
}

CSerialMacOSX::~CSerialMacOSX() { fileDescriptor = -1; }

void CSerialMacOSX::SetCloseBehaviour(const SerialCloseBehaviour* close) {
  closeBehaviour = close != nullptr ? *close : kPlainSerialClose;
  if (closeBehaviour.pause == nullptr) closeBehaviour.pause = kPlainSerialClose.pause;
}

SInt32 CSerialMacOSX::OpenSerialComm() {
  // O_NOCTTY: a program without a controlling terminal (a desktop program)
  // would otherwise acquire the port as one and could get SIGHUP from it.
  // A port held with TIOCEXCL refuses the open with EBUSY (unless we are root).
  fileDescriptor = open(devicePath, O_RDWR | O_NONBLOCK | O_NOCTTY);
  if (fileDescriptor == -1) return errno;

  // The port is ours alone before anything is flushed or changed: a second
  // opener would flush our queued bytes, mix its chunks with ours and put
  // back its old settings in the middle of our job. The advisory lock covers
  // root, whom TIOCEXCL does not stop, and programs that lock the same way.
  // Only a lock held elsewhere refuses the port; a device that cannot be
  // locked at all is sent to as before.
  SInt32 failure = noErr;
  if (flock(fileDescriptor, LOCK_EX | LOCK_NB) == -1 && errno == EWOULDBLOCK)
    failure = EBUSY;
  else if (tcgetattr(fileDescriptor, &savedSettings) == -1)
    failure = errno;
  else if (HeldExclusivelyByAnother(fileDescriptor))
    failure = EBUSY;
  else if (ioctl(fileDescriptor, TIOCEXCL) == -1)
    failure = errno;
  if (failure != noErr) {
    // Closing our descriptor leaves another holder's lock and settings alone.
    close(fileDescriptor);
    fileDescriptor = -1;
    return failure;
  }

  // The status flags become O_NONBLOCK alone: writes never wait for the line.
  if (fcntl(fileDescriptor, F_SETFL, O_NONBLOCK) == -1) return errno;

  tcflush(fileDescriptor, TCIOFLUSH);

  const SInt32 result = SetPortOptions();
  if (result != noErr) return result;
  return SetHShake();
}

SInt32 CSerialMacOSX::SetPortOptions() {
  termios options;
  std::memset(&options, 0, sizeof(options));
  if (tcgetattr(fileDescriptor, &options) == -1) return errno;

  options.c_cflag |= CLOCAL | CREAD;

  // Parity. "None" leaves PARODD as the device had it.
  switch (portSettings.parity) {
    case kOddParityItem:
      options.c_cflag |= PARENB | PARODD;
      break;
    case kEvenParityItem:
      options.c_cflag |= PARENB;
      options.c_cflag &= ~PARODD;
      break;
    default:
      options.c_cflag &= ~PARENB;
      break;
  }

  // Stop bits.
  if (portSettings.stopBits == kTwoStopBitsItem)
    options.c_cflag |= CSTOPB;
  else
    options.c_cflag &= ~CSTOPB;

  // Data bits: the character size.
  options.c_cflag &= ~CSIZE;
  switch (portSettings.dataBits) {
    case kFiveDataBitsItem:
      options.c_cflag |= CS5;
      break;
    case kSixDataBitsItem:
      options.c_cflag |= CS6;
      break;
    case kSevenDataBitsItem:
      options.c_cflag |= CS7;
      break;
    default:
      options.c_cflag |= CS8;
      break;
  }

  // The rate. One without a B constant is set after the other
  // settings are written (below); until then the device keeps its own.
  const unsigned rate = BaudRateForItem(portSettings.baudRate);
  speed_t speed;
  const bool hasSpeed = SpeedForRate(rate, &speed);
  if (hasSpeed && cfsetspeed(&options, speed) == -1) return errno;

  options.c_lflag &= ~(ICANON | ECHO | ECHOE | ISIG);
  options.c_oflag = 0;
  options.c_iflag = 0;

  // Every special character disabled; reads would return after 1 s at most.
  for (cc_t& special : options.c_cc) special = _POSIX_VDISABLE;
  options.c_cc[VMIN] = 0;
  options.c_cc[VTIME] = 10;

  if (tcsetattr(fileDescriptor, TCSANOW, &options) == -1) return errno;
  if (!hasSpeed) return SetOtherRate(fileDescriptor, rate);
  return noErr;
}

SInt32 CSerialMacOSX::SetHShake() {
  if (fileDescriptor == -1) return notOpenErr;

  termios options;
  std::memset(&options, 0, sizeof(options));
  if (tcgetattr(fileDescriptor, &options) == -1) return errno;

  // Flow control. Linux has one flag, CRTSCTS, for the pair RTS in and CTS out.
  switch (portSettings.handshake) {
    case kHardwareHandshakeItem:
      options.c_iflag &= ~(IXON | IXOFF);
      options.c_cflag |= CRTSCTS;
      break;
    case kSoftwareHandshakeItem:
      options.c_iflag |= IXON | IXOFF;
      options.c_cflag &= ~CRTSCTS;
      options.c_cc[VSTART] = 17;  // DC1
      options.c_cc[VSTOP] = 19;   // DC3
      break;
    case kNoHandshakeItem:
      options.c_iflag &= ~(IXON | IXOFF);
      options.c_cflag &= ~CRTSCTS;
      break;
    default:
      break;
  }

  if (tcsetattr(fileDescriptor, TCSANOW, &options) == -1) return errno;
  return noErr;
}

SInt32 CSerialMacOSX::WriteBytes(const void* data, unsigned long* count) {
  if (!data || !count) return paramErr;
  if (fileDescriptor == -1) return fnOpnErr;

  const unsigned long wanted = *count;
  *count = 0;
  const ssize_t written = write(fileDescriptor, data, wanted);
  if (written == -1) return errno == EAGAIN ? noErr : errno;
  *count = static_cast<unsigned long>(written);
  return noErr;
}

SInt32 CSerialMacOSX::QueuedOutputBytes(unsigned long* count) const {
  if (count == nullptr) return paramErr;
  if (fileDescriptor == -1) return notOpenErr;
  int queued = 0;
  if (ioctl(fileDescriptor, TIOCOUTQ, &queued) == -1) return errno;
  *count = queued > 0 ? static_cast<unsigned long>(queued) : 0;
  return noErr;
}

SInt32 CSerialMacOSX::FlushSerialComm() {
  if (fileDescriptor == -1) return notOpenErr;
  if (tcflush(fileDescriptor, TCIOFLUSH) == -1) return errno;
  return noErr;
}

SInt32 CSerialMacOSX::CloseSerialComm() {
  if (fileDescriptor == -1) return noErr;

  SInt32 result = noErr;
  sigset_t alarmSignal;
  sigemptyset(&alarmSignal);
  sigaddset(&alarmSignal, SIGALRM);

  // Without SA_RESTART: the timer's signal must interrupt whatever the drain
  // waits in. The program may keep SIGALRM blocked outside the drain; this
  // thread must take it during the drain.
  struct sigaction onAlarm {};
  onAlarm.sa_sigaction = alarm_handler;
  onAlarm.sa_flags = SA_SIGINFO;
  sigemptyset(&onAlarm.sa_mask);
  sigaction(SIGALRM, &onAlarm, nullptr);
  sigset_t previousMask;
  pthread_sigmask(SIG_UNBLOCK, &alarmSignal, &previousMask);

  const int armed = ArmThreadAlarm(sDrainTimeout);
  if (armed != 0)
    result = armed;  // without a bound the drain could wait forever
  else
    result = DrainWithinBound(fileDescriptor);
  CancelThreadAlarm();
  signal(SIGALRM, SIG_DFL);
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);

  if (result == kIOReturnTimeout && closeBehaviour.drainTimedOutSound) closeBehaviour.drainTimedOutSound(5);
  // What did not leave the port is given up, as after a failed drain.
  if (result != noErr) tcflush(fileDescriptor, TCIOFLUSH);

  PauseFor(sClosePause, closeBehaviour.pause);

  if (tcsetattr(fileDescriptor, TCSANOW, &savedSettings) == -1 && result == noErr) result = errno;
  // Once our settings are back, others may have the port; the lock goes with
  // the descriptor.
  ioctl(fileDescriptor, TIOCNXCL);
  if (close(fileDescriptor) == -1 && result == noErr) result = errno;
  fileDescriptor = -1;
  return result;
}
