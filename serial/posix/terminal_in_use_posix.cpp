// SPDX-License-Identifier: MIT
// terminal_in_use_posix.cpp - the console, /dev/tty and controlling terminals, by device number.
#include "posix/terminal_in_use_posix.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "posix/system_console_posix.h"
#include "posix/terminal_users_posix.h"

namespace tarnwick {
namespace {

// The device numbers of the character device at path; false for anything else.
bool CharacterDevice(const std::string& path, unsigned* major, unsigned* minor) {
  struct stat info {};
  // stat follows links, so a COM link or a by-id name yields the numbers of the device node it
  // ends at. A regular file gives false.
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  *major = ::major(info.st_rdev);
  *minor = ::minor(info.st_rdev);
  return true;
}

// The device and the reason of the last answer on this thread.
struct Answer {
  unsigned major = 0;
  unsigned minor = 0;
  std::string reason;
};
// Per thread, so LastRefusal only sees answers computed on the same thread. It holds just the most
// recent query, an empty reason included.
thread_local Answer lastAnswer;

// Checks in order: 5:0 (/dev/tty), then the console, then the process scan with this process's
// pid. The first hit is the reason; an empty string means nothing was found.
std::string Decide(unsigned major, unsigned minor, const TerminalRoots& roots) {
  if (major == 5 && minor == 0) return "the terminal of this program";
  if (IsSystemConsole(roots.sys, major, minor)) return "the system console";
  TerminalUser user;
  switch (FindTerminalUser(roots.proc, major, minor, static_cast<long>(getpid()), &user)) {
    case TerminalScan::kFound:
      return "the controlling terminal of " + user.name + " (pid " + std::to_string(user.pid) + ")";
    case TerminalScan::kCannotTell:
      return "a terminal that may be in use (" + user.cannotTell + ")";
    case TerminalScan::kNobody: break;
  }
  return std::string();
}

}  // namespace

// Records every answer, so BusyReason can repeat the reason given at refusal after the terminal's
// user has ended.
std::string TerminalInUse(unsigned major, unsigned minor, const TerminalRoots& roots) {
  std::string reason = Decide(major, minor, roots);
  lastAnswer = Answer{major, minor, reason};
  return reason;
}

std::string LastRefusal(unsigned major, unsigned minor) {
  // A different device leaves the record as it is and gives an empty string, so the caller falls
  // back to a fresh check.
  if (lastAnswer.major != major || lastAnswer.minor != minor) return std::string();
  return lastAnswer.reason;
}

std::string TerminalInUseAt(const std::string& path, const TerminalRoots& roots) {
  unsigned major = 0;
  unsigned minor = 0;
  if (!CharacterDevice(path, &major, &minor)) return std::string();
  return TerminalInUse(major, minor, roots);
}

bool UnservedPseudoTerminal(const std::string& path, const TerminalRoots& roots) {
  unsigned major = 0;
  unsigned minor = 0;
  // A missing path, a non-character device or a device that is no pseudo-terminal slave is never
  // called unserved.
  return CharacterDevice(path, &major, &minor) && IsPseudoTerminalSlave(major) &&
         !HeldOpenByProcessNamed(roots.proc, kSimulatorName, major, minor,
                                 static_cast<long>(getpid()));
}

}  // namespace tarnwick
