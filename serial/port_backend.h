// SPDX-License-Identifier: MIT
// port_backend.h - the seam between the serial library and what carries its bytes.
//
// Principles of operation
//   The library (seralto.h) keeps the queues, the monitor, the wait-for matcher and the
//   handles; a PortBackend only moves bytes and applies line settings. The default backend is
//   a POSIX terminal device (posix/termios_backend_posix.h). The adapter simulator supplies another
//   one, so that the whole protocol runs in-process on the virtual clock. Backends never block:
//   WaitInput is the only call that may take time, and it takes it from the process clock.
//
// Index
//   LineSettings          baud rate in bits per second, parity, data bits, stop bits
//   PortBackend           the interface a carrier implements
//   PortAddress           what PortOpen or PortOpenPath was asked to open: a COM number or a path
//   PortOpener            how PortOpen and PortOpenPath turn an address into a backend
//   SetPortOpener(f)      install an opener (nullptr: the device opener); returns the previous
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "installed.h"

namespace tarnwick {

struct LineSettings {
  int baud = 19200;  // bits per second
  int parity = 0;    // 0 none, 1 odd, 2 even
  int dataBits = 8;  // 5 to 8
  int stopBits = 1;  // 1 or 2

  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

class PortBackend {
 public:
  virtual ~PortBackend() = default;
  // Applies the settings; 0, or an errno value when the carrier cannot take them all.
  virtual int Configure(const LineSettings& settings) = 0;
  // Takes up to n bytes for sending: the count taken (0 when the carrier is full),
  // -1 when the carrier is gone (the bytes are dropped).
  virtual long Write(const unsigned char* data, std::size_t n) = 0;
  // Hands over up to n received bytes without blocking: the count, 0 when none waits,
  // -1 when the carrier is gone.
  virtual long Read(unsigned char* data, std::size_t n) = 0;
  // Discards what the carrier has received but not handed over.
  virtual void DiscardInput() = 0;
  // Discards what the carrier has taken but not sent.
  virtual void DiscardOutput() = 0;
  // Waits, through the process clock, until input may be waiting or ms have passed.
  virtual void WaitInput(int ms) = 0;
};

// A COM number (PortOpen; path empty), or a device path (PortOpenPath; com 0).
struct PortAddress {
  int com = 0;
  std::string path;

  // Implicit, so that an opener that only serves COM numbers can take an int: a path reaches
  // it as COM 0, which names no port.
  PortAddress(int comNumber) : com(comNumber) {}  // NOLINT(google-explicit-constructor)
  explicit PortAddress(std::string devicePath) : path(std::move(devicePath)) {}
  bool IsPath() const { return !path.empty(); }
  operator int() const { return com; }  // NOLINT(google-explicit-constructor)
};

// Returns a backend for the address, or nullptr with *error set to a positive errno value.
using PortOpener =
    std::function<std::unique_ptr<PortBackend>(const PortAddress& address, int* error)>;

PortOpener SetPortOpener(PortOpener opener);
// Installs an opener for the lifetime of a scope.
using ScopedPortOpener = ScopedInstall<PortOpener, &SetPortOpener>;

}  // namespace tarnwick
