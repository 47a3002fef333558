// live_clock.h - the process clock while an operation of the dialog program runs.
//
// Principles of operation
//   The core waits in pauses, poll steps of 20 ms and timed waits, all on the process clock.
//   The dialog must handle its window's events throughout, or it neither repaints nor sees
//   its Abort button. The clock's idle hook (process_clock.h) cuts every sleep and wait longer
//   than a slice (20 ms) into slices and calls the hook between them; but a sleep of one slice
//   or less is never cut, and a run of such sleeps (a poll that finds its character at every
//   step: the echo of a command, the characters of a reply) would leave the window alone for
//   as long as the run lasts.
//
//   A LiveClock closes that gap. Installed as the process clock around the clock that was
//   installed, it keeps that clock's time and sleeps, installs the idle hook for its lifetime,
//   and after every sleep and wait hands the window its events when half a slice or more has
//   passed since they were last handled. So the window never goes more than a slice and a half
//   (30 ms) without its events, and no sleep is shortened: the handling comes after it.
//
//   The events are handled by the function given (the dialog's processEvents), never re-entered:
//   a sleep inside it runs plainly.
//
// Index
//   LiveClock(inner, handleEvents)   installs itself and the idle hook until destroyed
#pragma once

#include <cstdint>
#include <ctime>

#include "process_clock.h"

class LiveClock final : public tarnwick::Clock {
 public:
  LiveClock(tarnwick::Clock& inner, tarnwick::IdleHook handleEvents);
  ~LiveClock() override;
  LiveClock(const LiveClock&) = delete;
  LiveClock& operator=(const LiveClock&) = delete;

  int64_t NowMs() override { return inner_.NowMs(); }
  int64_t NowCeilMs() override { return inner_.NowCeilMs(); }
  void SleepMs(int64_t ms) override;
  void SleepUntilMs(int64_t deadlineMs) override;
  bool WaitReadable(int fd, int64_t ms) override;
  std::tm LocalTime() override { return inner_.LocalTime(); }

 private:
  // The idle hook: the events handled by the clock that is installed.
  static void OnIdle();
  void Handle();
  void HandleIfDue();

  static LiveClock* installed_;

  tarnwick::Clock& inner_;
  tarnwick::IdleHook handleEvents_;
  int64_t handledAtMs_;
  bool handling_ = false;
  LiveClock* previous_;
  tarnwick::ScopedClock useClock_;
  tarnwick::ScopedIdleHook useHook_;
};
