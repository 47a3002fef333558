// SPDX-License-Identifier: MIT
// installed.h - the process-wide seams that a program or a test replaces, and their guard.
//
// Principles of operation
//   A few parts of the system are one replaceable object for the whole process: the clock
//   and the idle hook (process_clock.h), the port opener (port_backend.h), the device read
//   call (serial/posix/termios_backend_posix.h), the file replacement's steps (file_store.h) and
//   the dialog's main window (gui/message_box.h). Everything an adapter operation works on besides
//   (its front end, prompts, link state, settings) is its session's, not installed.
//
//   Each keeps its current value in an InstalledSlot and offers a Set function that installs
//   a new value and returns the previous one. Code that installs something for a while uses
//   ScopedInstall, which puts the previous value back on every way out, instead of saving and
//   restoring by hand.
//
//   Everything runs on the one thread of the program; the slots are not locked.
//
// Index
//   InstalledSlot<T>              holds the installed value; Exchange swaps in a new one
//   ScopedInstall<T, Set>         installs a value through Set for the lifetime of a scope
#pragma once

#include <utility>

namespace tarnwick {

template <typename T>
class InstalledSlot {
 public:
  InstalledSlot() = default;
  const T& Get() const { return value_; }
  // Installs next and returns the value it replaces.
  T Exchange(T next) {
    T previous = std::move(value_);
    value_ = std::move(next);
    return previous;
  }

 private:
  T value_{};
};

// Set installs a value and returns the previous one (SetProcessClock, SetPortOpener, ...).
template <typename T, T (*Set)(T)>
class [[nodiscard]] ScopedInstall {
 public:
  explicit ScopedInstall(T value) : previous_(Set(std::move(value))) {}
  ~ScopedInstall() { Set(std::move(previous_)); }
  // What was installed before, and comes back at the end of the scope (for a value that
  // hands on to it, such as an opener that serves one port and passes the others on).
  const T& Previous() const { return previous_; }
  ScopedInstall(const ScopedInstall&) = delete;
  ScopedInstall& operator=(const ScopedInstall&) = delete;

 private:
  T previous_;
};

}  // namespace tarnwick
