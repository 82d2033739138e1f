// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialAlarm.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace {

using namespace std::chrono;

// After the first expiry the timer fires again at this interval, so that a
// drain which started blocking just after a signal is still cut short.
constexpr milliseconds kRepeat{50};

timer_t sAlarmTimer;
bool sAlarmArmed = false;
// Read by the signal handler: the armed timer's thread (0 while none is
// armed), the value its signals carry, and whether one of them came.
volatile sig_atomic_t sAlarmThread = 0;
volatile sig_atomic_t sAlarmToken = 0;
volatile sig_atomic_t sAlarmExpired = 0;

timespec ToTimespec(milliseconds delay) {
  const auto whole = duration_cast<seconds>(delay);
  timespec when{};
  when.tv_sec = whole.count();
  when.tv_nsec = duration_cast<nanoseconds>(delay - whole).count();
  if (when.tv_sec == 0 && when.tv_nsec == 0) when.tv_nsec = 1;  // 0 would disarm
  return when;
}

}  // namespace

int ArmThreadAlarm(milliseconds delay) {
  CancelThreadAlarm();
  // Each arming has a value of its own: a signal of an earlier timer, still
  // pending, is not taken for this one's.
  sAlarmToken = sAlarmToken + 1;
  sAlarmExpired = 0;
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = SIGALRM;
  event.sigev_value.sival_int = sAlarmToken;
  // glibc names the target thread only through this member.
  event._sigev_un._tid = gettid();
  if (timer_create(CLOCK_MONOTONIC, &event, &sAlarmTimer) != 0) return errno;

  itimerspec when{};
  when.it_value = ToTimespec(delay);
  when.it_interval = ToTimespec(kRepeat);
  sAlarmThread = gettid();
  if (timer_settime(sAlarmTimer, 0, &when, nullptr) != 0) {
    const int failure = errno;
    sAlarmThread = 0;
    timer_delete(sAlarmTimer);
    return failure;
  }
  sAlarmArmed = true;
  return 0;
}

void CancelThreadAlarm() {
  if (!sAlarmArmed) return;
  timer_delete(sAlarmTimer);
  sAlarmArmed = false;
  sAlarmThread = 0;
}

void NoteAlarmSignal(const siginfo_t* info) {
  if (info == nullptr || info->si_code != SI_TIMER) return;  // kill, tgkill, sigqueue
  if (sAlarmThread == 0 || sAlarmThread != gettid()) return;
  if (info->si_value.sival_int != sAlarmToken) return;
  sAlarmExpired = 1;
}

bool AlarmExpired() { return sAlarmExpired != 0; }
