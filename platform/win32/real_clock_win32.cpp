// SPDX-License-Identifier: MIT
// real_clock_win32.cpp - the real clock on Windows.
//
// Time is the performance counter (QueryPerformanceCounter): monotonic, and finer than a
// microsecond. A sleep waits on a high-resolution waitable timer where the system has one
// (Windows 10 1803 and later); elsewhere on an ordinary waitable timer with the system timer
// raised to 1 ms (timeBeginPeriod) for the life of the process. Timers on Windows may fire up
// to a tick early, so every sleep ends with a look at the counter and sleeps on for what is
// left: a pause is never shorter than asked.
//
// WaitReadable takes a C runtime descriptor. A console or another waitable handle is waited
// on; a pipe is looked at with PeekNamedPipe in 1 ms steps; a file is always readable. A
// negative descriptor names nothing to watch: the wait is a plain timed wait.
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include <ctime>

#include "process_clock.h"
#include "real_clock.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace tarnwick {

using real_clock::kNsPerMs;
using real_clock::kNsPerSecond;
using real_clock::MonotonicNs;
using real_clock::SleepToDeadline;

namespace {

constexpr int64_t kNsPer100Ns = 100;

int64_t CounterFrequency() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f.QuadPart > 0 ? static_cast<int64_t>(f.QuadPart) : int64_t{1};
  }();
  return frequency;
}

}  // namespace

int64_t real_clock::MonotonicNs() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const int64_t ticks = counter.QuadPart;
  const int64_t frequency = CounterFrequency();
  // In two parts, so that a large counter does not overflow on its way to nanoseconds.
  return ticks / frequency * kNsPerSecond + ticks % frequency * kNsPerSecond / frequency;
}

namespace {

// The timer every sleep of the process waits on; nullptr when none could be made.
HANDLE SleepTimer() {
  static const HANDLE timer = [] {
    HANDLE made = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                         TIMER_ALL_ACCESS);
    if (made == nullptr) {
      // An ordinary timer fires on the system tick (15.6 ms by default): ask for 1 ms ticks.
      timeBeginPeriod(1);
      made = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    return made;
  }();
  return timer;
}

// Waits about ns nanoseconds, perhaps a little less; the callers check the clock afterwards.
void WaitAbout(int64_t ns) {
  HANDLE timer = SleepTimer();
  if (timer != nullptr) {
    LARGE_INTEGER due{};
    due.QuadPart = -((ns + kNsPer100Ns - 1) / kNsPer100Ns);  // negative: relative, 100 ns units
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      WaitForSingleObject(timer, INFINITE);
      return;
    }
  }
  const int64_t ms = (ns + kNsPerMs - 1) / kNsPerMs;
  Sleep(ms > 0x7ffffffe ? 0x7ffffffe : static_cast<DWORD>(ms));
}

}  // namespace

// Timers may fire early: the counter decides when the deadline has come.
void real_clock::SleepToDeadline(int64_t deadlineNs) {
  for (;;) {
    const int64_t now = MonotonicNs();
    if (now >= deadlineNs) return;
    WaitAbout(deadlineNs - now);
  }
}

namespace {

// How a descriptor can be watched.
enum class Watch { kNothing, kHandle, kPipe, kAlwaysReady };

Watch WatchOf(int fd, HANDLE* handle) {
  if (fd < 0) return Watch::kNothing;
  const intptr_t os = _get_osfhandle(fd);
  if (os == -1 || os == -2) return Watch::kNothing;
  *handle = reinterpret_cast<HANDLE>(os);
  switch (GetFileType(*handle)) {
    case FILE_TYPE_PIPE: return Watch::kPipe;
    case FILE_TYPE_DISK: return Watch::kAlwaysReady;
    case FILE_TYPE_CHAR: {
      DWORD mode = 0;
      // A console input handle is signalled while input waits in it.
      return GetConsoleMode(*handle, &mode) ? Watch::kHandle : Watch::kAlwaysReady;
    }
    default: return Watch::kNothing;
  }
}

// Whether the watched handle has something to read (or has ended) now.
bool ReadyNow(Watch watch, HANDLE handle) {
  switch (watch) {
    case Watch::kHandle: return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    case Watch::kPipe: {
      DWORD available = 0;
      // A broken pipe is ready as well: the read that follows finds its end.
      return !PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) || available > 0;
    }
    case Watch::kAlwaysReady: return true;
    case Watch::kNothing: return false;
  }
  return false;
}

// Waits up to ns for the handle; true when it is ready.
bool WaitOn(Watch watch, HANDLE handle, int64_t ns) {
  if (ReadyNow(watch, handle)) return true;
  if (ns <= 0) return false;
  if (watch == Watch::kHandle) {
    const int64_t ms = (ns + kNsPerMs - 1) / kNsPerMs;
    const DWORD limit = ms > 0x7ffffffe ? 0x7ffffffe : static_cast<DWORD>(ms);
    return WaitForSingleObject(handle, limit) == WAIT_OBJECT_0;
  }
  const int64_t step = watch == Watch::kPipe && ns > kNsPerMs ? kNsPerMs : ns;
  WaitAbout(step);
  return ReadyNow(watch, handle);
}

}  // namespace

bool RealClock::WaitReadable(int fd, int64_t ms) {
  stats_.waits += 1;
  HANDLE handle = nullptr;
  const Watch watch = WatchOf(fd, &handle);
  const int64_t startNs = MonotonicNs();
  const int64_t deadlineNs = startNs + (ms > 0 ? ms : 0) * kNsPerMs;
  bool readable = ReadyNow(watch, handle);
  while (!readable) {
    const int64_t now = MonotonicNs();
    if (now >= deadlineNs) break;
    // With an idle hook the wait runs in slices, the hook between them.
    const bool sliced = IdleHookWanted() && deadlineNs - now > kIdleSliceMs * kNsPerMs;
    const int64_t sliceEndNs = sliced ? now + kIdleSliceMs * kNsPerMs : deadlineNs;
    for (int64_t t = now; t < sliceEndNs && !readable; t = MonotonicNs()) {
      if (watch == Watch::kNothing) {
        SleepToDeadline(sliceEndNs);
      } else {
        readable = WaitOn(watch, handle, sliceEndNs - t);
      }
    }
    if (!readable && sliced) RunIdleHook();
  }
  stats_.waitedMs += (MonotonicNs() - startNs) / kNsPerMs;
  RunIdleHookIfDue();
  return readable;
}

std::tm RealClock::LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return local;
}

}  // namespace tarnwick
