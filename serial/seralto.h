// SPDX-License-Identifier: MIT
// seralto.h - Seralto, the serial-port library of Tarnwick.
//
// Principles of operation
//   A COM port is known by a small integer handle from PortOpen. Each handle owns an input
//   queue and an output queue (their sizes are PortOpen's two arguments), an optional monitor
//   callback and a backend (port_backend.h) that carries the bytes: a terminal device by
//   default, the adapter simulator in tests. Nothing here blocks except PortWaitFor, which
//   waits through the process clock (process_clock.h). Every call runs on the caller's thread.
//
//   COM numbers map to devices (device_map.h): COMn is the device that the symbolic link
//   $XDG_CONFIG_HOME/seralto/comn points to (XDG_CONFIG_HOME defaults to ~/.config), and
//   /dev/ttyS(n-1) without such a link. PortOpenPath opens a device by its path instead, such
//   as /dev/ttyUSB0 or a /dev/serial/by-id name; everything after the open is the same.
//
//   Received characters pass the monitor (PortSetMonitor) as they enter the input queue. A
//   carrier that disappears (device unplugged, peer hung up) turns the port dead: reads find
//   nothing, writes are dropped, PortWaitFor ends at once without a match (PortDeviceGone
//   tells why); nothing crashes or spins.
//
// Index
//   PortOpen(com, inSize, outSize)   open COMcom; handle >= 0, or minus an errno value
//   PortOpenPath(path, inSize, outSize)   open the device at path; the same results
//   PortOpenAddress(address, inSize, outSize)   PortOpen or PortOpenPath, as address says
//   PortClose(h)                     drop pending output, restore the device, free the handle
//   PortRelease(h)                   free whatever PortClose has not freed (no-op after it)
//   PortCancel(h)                    discard queued output and end a running PortWaitFor
//   PortCancelFromSignal(h)          the part of PortCancel that is safe in a signal handler
//   PortSetMonitor(h, callback, context)   callback(context, count, chars) for received
//                                    characters
//   PortClearMonitor(h, context)     ends the monitor set with context (its owner goes away)
//   PortBaudCode(h, baud)            the baud code of a rate in bits per second; -1 if none
//   PortConfigure(h, baud code, parity, data-bits code, stop bits, flow)   0 or an errno value
//   PortPurgeInput(h), PortPurgeOutput(h)   flush the carrier's and the library's queue
//   PortWriteChar(h, c)              queue one character (low 8 bits)
//   PortPumpOutput(h, 0, 0)          move queued characters to the carrier
//   PortPumpInput(h, 0, 0)           move received characters into the input queue
//   PortReadChar(h)                  next received character 0..255, or -1; never blocks
//   PortInputCount(h)                characters waiting in the input queue
//   PortWaitFor(h, limitMs, expected)   0 when expected arrived within limitMs milliseconds
//   PortDeviceGone(h)                true once the device has gone (unplugged, hung up)
//
// Codes: parity 0 none, 1 odd, 2 even; data-bits code 0..3 for 5..8 bits; stop bits 0 one,
// 1 two; the flow argument is accepted and ignored (no flow control). Baud codes:
//   1: 300, 2: 600, 3: 1200, 4: 2400, 5: 4800, 7: 9600, 8: 19200, 9: 38400, 10: 57600,
//   11: 115200, 12: 230400.
// Calls on a handle that is not open return -1 (PortReadChar, PortInputCount, PortBaudCode:
// EBADF would read as a count or as the code of 38400) or EBADF (the others); PortRelease
// then does nothing. A handle stays invalid after its close, even when its slot is reused.
// PortOpen and PortOpenPath fail with -ENOENT for a missing device (and an empty path),
// -EACCES when this user may not open it, -EBUSY when another program holds it, -ENOTTY for a
// file that is no terminal device, -EINVAL for queue sizes outside 1..1048576 and -EMFILE when
// 16 ports are open.
// After PortCancel every PortWaitFor on the handle ends at once (result 1) until it is closed,
// so a cancel that comes just before a wait is not lost.
#pragma once

namespace tarnwick {
struct LineSettings;
struct PortAddress;
}  // namespace tarnwick

// Called with the context given to PortSetMonitor, so that one function serves any number of
// ports and callers.
using PortMonitor = void (*)(void* context, int count, const char* characters);

int PortOpen(int com, int inputSize, int outputSize);
int PortOpenPath(const char* path, int inputSize, int outputSize);
// For a caller that holds a port word read as an address (port_backend.h): a COM number goes
// to PortOpen, a path to PortOpenPath.
int PortOpenAddress(const tarnwick::PortAddress& address, int inputSize, int outputSize);
int PortClose(int handle);
int PortRelease(int handle);
int PortCancel(int handle);
void PortCancelFromSignal(int handle);
int PortSetMonitor(int handle, PortMonitor monitor, void* context);
// Ends the handle's monitor when it was set with context, and leaves any other monitor alone.
int PortClearMonitor(int handle, const void* context);
int PortBaudCode(int handle, int baud);
int PortConfigure(int handle, int baudCode, int parity, int dataBitsCode, int stopBits, int flow);
int PortPurgeInput(int handle);
int PortPurgeOutput(int handle);
int PortWriteChar(int handle, int character);
int PortPumpOutput(int handle, int, int);
int PortPumpInput(int handle, int, int);
int PortReadChar(int handle);
int PortInputCount(int handle);
int PortWaitFor(int handle, int limitMs, const char* expected);
// True once a read or write found the device gone (a USB adapter pulled out, the other end of
// a pseudo-terminal closed): nothing will be received on the handle again, so a caller can end
// its operation instead of retrying. False for a working port and for a handle that is not
// open. It only reports what earlier calls saw; it moves no data.
bool PortDeviceGone(int handle);

// The line settings a baud code, parity, data-bits code and stop-bit number stand for;
// false when one of them is out of range.
bool PortDecodeSettings(int baudCode, int parity, int dataBitsCode, int stopBits,
                        tarnwick::LineSettings* settings);
