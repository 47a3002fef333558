// SPDX-License-Identifier: MIT
// termios_backend_posix.h - a PortBackend over a POSIX terminal device.
//
// Principles of operation
//   A terminal in use (the system console, or the controlling terminal of a running process:
//   terminal_in_use_posix.h) is refused with EBUSY before anything is changed on it. Any other
//   device is opened read-write, without becoming the controlling terminal, non-blocking, and
//   exclusively, then put into raw mode with 8 data bits. Every system call is retried when
//   a signal interrupts it. A device that disappears (EIO, ENXIO, end of file) turns the
//   backend dead: from then on reads and writes fail at once and WaitInput sleeps through the
//   process clock, so no caller can spin on a hung-up descriptor. Destruction discards what is
//   still queued, restores the device's original settings and releases the lock.
//
// Index
//   TermiosBackend::Open(path, &error)   a backend for the device at path, or nullptr
//   OpenPortDevice(address, &error)      the device opener (device_opener.h): a path, or a COM
//                                        number's device
//   BaudToSpeed(bps, &speed)             the termios speed constant of a rate
//   SetDeviceReadCall(call), ScopedDeviceReadCall   the read call of every backend (tests)
#pragma once

#include <termios.h>

#include <cstddef>
#include <memory>
#include <string>

#include "device_opener.h"
#include "installed.h"
#include "port_backend.h"

namespace tarnwick {

class TermiosBackend final : public PortBackend {
 public:
  // Opens and prepares the device; nullptr with *error set to a positive errno value
  // (EBUSY when another program holds the device or uses it as its terminal).
  static std::unique_ptr<TermiosBackend> Open(const std::string& path, int* error);
  ~TermiosBackend() override;
  TermiosBackend(const TermiosBackend&) = delete;
  TermiosBackend& operator=(const TermiosBackend&) = delete;

  int Configure(const LineSettings& settings) override;
  long Write(const unsigned char* data, std::size_t n) override;
  long Read(unsigned char* data, std::size_t n) override;
  void DiscardInput() override;
  void DiscardOutput() override;
  void WaitInput(int ms) override;

 private:
  TermiosBackend(int fd, const termios& original) : fd_(fd), original_(original) {}

  int fd_;
  termios original_;
  bool dead_ = false;
  bool lastWaitReady_ = false;  // the last WaitInput found the descriptor readable
  bool readSinceWait_ = false;  // a byte has been read since that wait
};

// The one read call of every TermiosBackend: one read of up to n bytes from fd, the count,
// 0 at the end of the input, -1 with errno set. A test installs its own to give the backend
// a device that misbehaves, such as one that polls readable but has nothing to read (nullptr
// restores the system's read). Returns the call installed before.
using DeviceReadCall = long (*)(int fd, void* buffer, std::size_t n);
DeviceReadCall SetDeviceReadCall(DeviceReadCall call);
using ScopedDeviceReadCall = ScopedInstall<DeviceReadCall, &SetDeviceReadCall>;

// The termios speed for a rate in bits per second; false for a rate termios does not know.
bool BaudToSpeed(int bps, speed_t* speed);

}  // namespace tarnwick
