// SPDX-License-Identifier: MIT
// terminal_users_posix.h - which running processes use a terminal device, read from /proc.
//
// Principles of operation
//   Every process's /proc/<pid>/stat line holds its name and the device number of its
//   controlling terminal (the tty_nr field). A terminal that is the controlling terminal of
//   any process (a shell, a getty, an editor) belongs to that process: configuring it would
//   turn off its echo and write into it. The line is read by a pure parser, so hostile
//   process names (with blanks, parentheses or control characters) cannot confuse it.
//
//   A pseudo-terminal that TarnwickSim serves is one whose slave side a running process named
//   TarnwickSim holds open (it keeps a descriptor of it for its whole life); the descriptors
//   of a process are read from /proc/<pid>/fd, which this user can read for their own
//   processes.
//
//   The process table changes while it is read: a process listed may have ended before its
//   line is read. Such a process is skipped, and so is one whose line this user may not read
//   (another user's, hidden); the scan goes on either way. Anything else that keeps a live
//   process's line from being read, or the folder from being listed to its end, leaves the
//   answer open (kCannotTell, with the reason), never "nobody": a terminal is free only when
//   every live process was seen not to use it.
//
//   The /proc folder is a parameter, so tests hand in a fake tree.
//
// Index
//   ProcStat, ParseProcStat(line, &record)    the pid, name and tty_nr of one stat line
//   TtyNrIs(ttyNr, major, minor)              whether a tty_nr field names that device
//   TerminalScan, TerminalUser                what a scan found: a user, nobody, or why it
//                                             cannot tell
//   FindTerminalUser(...)                     the first process whose terminal it is
//   ProcessNameOf(proc, pid)                  the name of a running process ("" if none)
//   HeldOpenByProcessNamed(...)               whether a process of that name holds a device open
//   IsPseudoTerminalSlave(major)              whether a major number is that of /dev/pts/N
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

struct ProcStat {
  long pid = 0;
  std::string name;  // control characters replaced by '?'
  long long ttyNr = 0;
  char state = '?';
};

// Parses "pid (name) state ppid pgrp session tty_nr ..."; false for a line that is not one.
bool ParseProcStat(std::string_view line, ProcStat* record);

// The tty_nr field packs the device number as the kernel's old encoding: minor bits 0-7 in
// bits 0-7, major in bits 8-15, minor bits 8-19 in bits 20-31.
bool TtyNrIs(long long ttyNr, unsigned major, unsigned minor);

enum class TerminalScan { kNobody, kFound, kCannotTell };

struct TerminalUser {
  long pid = 0;
  std::string name;
  std::string cannotTell;  // kCannotTell: what could not be read, and why
};

// The running process with the lowest pid (other than self, and not a zombie) whose
// controlling terminal is the device major:minor (kFound, its pid and name in *user); kNobody
// when every live process was read and none uses it; kCannotTell (the reason in *user) when the
// folder could not be listed to its end or a live process's line could not be read, and no
// process read uses it.
TerminalScan FindTerminalUser(const std::string& proc, unsigned major, unsigned minor, long self,
                              TerminalUser* user);

// The name of the running process pid; "" when there is none (or it is a zombie).
std::string ProcessNameOf(const std::string& proc, long pid);

// Whether a running process called name (other than self) holds the device major:minor open.
bool HeldOpenByProcessNamed(const std::string& proc, const std::string& name, unsigned major,
                            unsigned minor, long self);

// Unix98 pseudo-terminal slaves (/dev/pts/N) have the majors 136 to 143.
inline bool IsPseudoTerminalSlave(unsigned major) { return major >= 136 && major <= 143; }

}  // namespace tarnwick
