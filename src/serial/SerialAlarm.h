// The drain time-out's alarm: a one-shot SIGALRM sent to the calling thread.
//
// alarm() raises SIGALRM for the whole process, and the kernel hands such a
// signal to any thread that does not block it. The program has threads it did
// not make (the window system's, and in tests umockdev's), and a jump back
// through gEnv from one of those would land on another thread's stack. A
// timer aimed at one thread (SIGEV_THREAD_ID) reaches that thread alone,
// whatever the other threads' signal masks are.
#pragma once

#include <chrono>

// Arms the alarm: SIGALRM reaches the calling thread after `delay`. Returns 0,
// or the errno of the failure (no alarm is then armed). One alarm at a time.
int ArmThreadAlarm(std::chrono::milliseconds delay);

// Cancels the alarm if one is armed; a signal already raised is not recalled.
void CancelThreadAlarm();

// True when called on the thread that armed the current alarm. Safe to call
// from a signal handler.
bool IsAlarmThread();
