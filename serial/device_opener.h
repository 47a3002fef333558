// SPDX-License-Identifier: MIT
// device_opener.h - the opener of real serial devices, on every platform.
//
// PortOpen and PortOpenPath use it unless another opener is installed (port_backend.h). On
// POSIX it opens a terminal device (posix/termios_backend_posix.h): the path as given, or the
// device a COM number maps to (device_map.h). On Windows it opens \\.\COMn
// (win32/serial_backend_win32.h); a path names no port there.
#pragma once

#include <memory>

#include "port_backend.h"

namespace tarnwick {

// A backend for the address, or nullptr with *error set to a positive errno value.
std::unique_ptr<PortBackend> OpenPortDevice(const PortAddress& address, int* error);

}  // namespace tarnwick
