// SPDX-License-Identifier: MIT
// standard_streams_win32.cpp - the standard streams on Windows, and whether they are consoles.
//
// A "terminal" here is a console: the C library's _isatty also says yes for the NUL device and
// other character devices, so the console's own mode is asked instead.
//
// Standard output and error are switched to binary mode before main runs: the programs print
// exactly the bytes that the Linux build prints (the adapter dialogue's lines end in CR LF, the
// program's own lines in LF), and a program that compares or stores the output sees the same
// bytes on both systems. A console shows an LF as a new line all the same.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "standard_streams.h"

namespace tarnwick {
namespace {

const bool binaryOutput = [] {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}();

}  // namespace

int StandardStreamFd(StandardStream stream) {
  static_cast<void>(binaryOutput);
  switch (stream) {
    case StandardStream::kInput: return 0;
    case StandardStream::kOutput: return 1;
    case StandardStream::kError: return 2;
  }
  return -1;
}

bool IsTerminal(int fd) {
  if (fd < 0) return false;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

bool StandardStreamIsTerminal(StandardStream stream) {
  return IsTerminal(StandardStreamFd(stream));
}

// Windows has no SIGPIPE: a write to a pipe whose reader has gone fails with an error number.
void IgnoreBrokenPipes() {}

// A Windows process started without a standard handle has an invalid one, not a free number
// that the next opened file would take: reads from it fail at once (a prompt cancels) and
// writes go nowhere, so there is nothing to open.
bool OpenClosedStandardStreams() { return true; }

}  // namespace tarnwick
