// SPDX-License-Identifier: GPL-3.0-or-later
// The drain time-out's alarm: a SIGALRM sent by a timer of our own to the
// calling thread, and a note of whether that timer has run out.
//
// alarm() raises SIGALRM for the whole process, and the kernel hands such a
// signal to any thread that does not block it. The program has threads it did
// not make (the window system's, and in tests umockdev's). A timer aimed at
// one thread (SIGEV_THREAD_ID) reaches that thread alone, whatever the other
// threads' signal masks are.
//
// The signal only interrupts the drain (tcdrain then fails with EINTR); the
// drain itself decides, after it returned, whether the bound is reached. A
// drain that returned 0 has completed, however late the signal came, and a
// SIGALRM sent by anyone else (kill -ALRM) never counts as the time-out.
#pragma once

#include <chrono>
#include <csignal>

// Arms the alarm: SIGALRM reaches the calling thread after `delay`, and again
// every 50 ms after that until the alarm is cancelled (a signal that came just
// before the drain blocked would otherwise leave it unbounded). Returns 0, or
// the errno of the failure (no alarm is then armed). One alarm at a time.
int ArmThreadAlarm(std::chrono::milliseconds delay);

// Cancels the alarm if one is armed; a signal already raised is not recalled.
void CancelThreadAlarm();

// Called by the SIGALRM handler with what the kernel said about the signal:
// notes the expiry when the signal is our own armed timer's, on the thread
// that armed it. Safe in a signal handler.
void NoteAlarmSignal(const siginfo_t* info);

// True once the armed alarm's timer has run out (since ArmThreadAlarm).
bool AlarmExpired();
