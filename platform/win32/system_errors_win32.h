// SPDX-License-Identifier: MIT
// system_errors_win32.h - Win32 error codes in the errno terms of the serial library.
//
// The library and its callers speak errno values (an open fails with EBUSY, ENOENT, ...), so
// that both platforms show the same texts and take the same decisions. The Win32 backends
// translate the code of GetLastError() once, here.
//
// Index
//   ErrnoFromSystemError(code)   the errno value a Win32 error code stands for (EIO when none)
//   SystemErrorText(code)        the system's own text for a Win32 error code, one line
//   ErrnoText(error)             the text of an errno value, worded as on Linux
#pragma once

#include <string>

namespace tarnwick {

int ErrnoFromSystemError(unsigned long code);
std::string SystemErrorText(unsigned long code);
// The C library of Windows words some errno texts differently ("Resource device" for EBUSY);
// the texts the programs show for a port are those of Linux, so that both builds print the
// same lines.
std::string ErrnoText(int error);

}  // namespace tarnwick
