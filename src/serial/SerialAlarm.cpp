#include "SerialAlarm.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <unistd.h>

namespace {

timer_t sAlarmTimer;
bool sAlarmArmed = false;
// Read by the signal handler; 0 while no alarm is armed.
volatile sig_atomic_t sAlarmThread = 0;

}  // namespace

int ArmThreadAlarm(std::chrono::milliseconds delay) {
  CancelThreadAlarm();
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = SIGALRM;
  // glibc names the target thread only through this member.
  event._sigev_un._tid = gettid();
  if (timer_create(CLOCK_MONOTONIC, &event, &sAlarmTimer) != 0) return errno;

  using namespace std::chrono;
  const auto seconds = duration_cast<std::chrono::seconds>(delay);
  itimerspec when{};
  when.it_value.tv_sec = seconds.count();
  when.it_value.tv_nsec = duration_cast<nanoseconds>(delay - seconds).count();
  if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;  // 0 would disarm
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

bool IsAlarmThread() { return sAlarmThread != 0 && sAlarmThread == gettid(); }
