// SPDX-License-Identifier: MIT
// standard_streams.h - what the program's standard input, output and error are connected to.
//
// The console program reads keys from its standard input and tells a watching operator more
// on standard error; both depend on whether the stream is a terminal. The descriptor numbers
// are those of the process's standard streams. On Windows a terminal is a console, and the
// standard output and error are in binary mode from the start, so that the programs print the
// same bytes as on Linux (lines end in LF).
//
// Index
//   StandardStream                    kInput, kOutput, kError
//   StandardStreamFd(stream)          its descriptor number
//   IsTerminal(fd)                    whether fd is open on a terminal
//   StandardStreamIsTerminal(stream)  the same for a standard stream
//   OpenClosedStandardStreams()       the null device on each closed standard stream; false
//                                     when one stays closed
//   IgnoreBrokenPipes()               a write to a pipe whose reader has gone fails (EPIPE)
//                                     instead of killing the process (stream_writes.h)
#pragma once

namespace tarnwick {

enum class StandardStream { kInput, kOutput, kError };

int StandardStreamFd(StandardStream stream);
bool IsTerminal(int fd);
bool StandardStreamIsTerminal(StandardStream stream);
bool OpenClosedStandardStreams();
// SIGPIPE ignored for the rest of the process (a program that starts another gives it back its
// default action first); nothing on Windows, where such a write only fails.
void IgnoreBrokenPipes();

}  // namespace tarnwick
