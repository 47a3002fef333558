// SPDX-License-Identifier: MIT
// terminal_users_posix.cpp - controlling terminals and open descriptors of processes, from /proc.
#include "posix/terminal_users_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "posix/system_calls_posix.h"

namespace tarnwick {
namespace {

constexpr std::size_t kStatMax = 4096;  // a stat line is far shorter

// The decimal number that is all of text; false for anything else (sign allowed).
bool WholeNumber(std::string_view text, long long* value) {
  if (text.empty() || text.size() > 18) return false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  long long result = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    result = result * 10 + (text[i] - '0');
  }
  *value = text[0] == '-' ? -result : result;
  return true;
}

std::string ErrorText(int error) { return std::strerror(error); }

// The pids of the numbered entries of the /proc folder, lowest first; false, with the reason in
// *why, when the folder could not be opened or read to its end (a readdir that fails looks like
// the end of the folder but for errno).
bool ProcessIds(const std::string& proc, std::vector<long>* pids, std::string* why) {
  pids->clear();
  DIR* dir = opendir(proc.c_str());
  if (dir == nullptr) {
    *why = proc + " cannot be listed (" + ErrorText(errno) + ")";
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      const int error = errno;
      closedir(dir);
      if (error == 0) break;
      *why = proc + " cannot be listed to its end (" + ErrorText(error) + ")";
      return false;
    }
    long long pid = 0;
    if (WholeNumber(entry->d_name, &pid) && pid > 0) pids->push_back(static_cast<long>(pid));
  }
  std::sort(pids->begin(), pids->end());
  return true;
}

std::vector<long> ProcessIds(const std::string& proc) {
  std::vector<long> pids;
  std::string why;
  ProcessIds(proc, &pids, &why);
  return pids;
}

enum class StatRead { kRead, kGone, kHidden, kFailed };

// Whether the folder of process pid is still there.
bool ProcessFolderExists(const std::string& proc, long pid) {
  struct stat info {};
  return stat((proc + "/" + std::to_string(pid)).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The stat line of process pid, once: kGone when the process has ended (its folder or line is
// no more, or the kernel says it has no such process), kHidden when this user may not read it,
// kFailed for anything else (the error number in *error; 0 for a line that is no stat line).
StatRead ReadStatOnce(const std::string& proc, long pid, ProcStat* record, int* error) {
  const std::string path = proc + "/" + std::to_string(pid) + "/stat";
  const int fd = RetryOnInterrupt(
      [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); });
  if (fd < 0) {
    *error = errno;
    if (errno == ENOENT || errno == ESRCH || errno == ENOTDIR) return StatRead::kGone;
    if (errno == EACCES || errno == EPERM) return StatRead::kHidden;
    return StatRead::kFailed;
  }
  std::string line;
  char buffer[1024];
  int failure = 0;
  for (;;) {
    const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) failure = errno;
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
    if (line.size() > kStatMax) {
      failure = EFBIG;
      break;
    }
  }
  ::close(fd);
  if (failure == ESRCH || failure == ENOENT) return StatRead::kGone;
  if (failure == 0 && ParseProcStat(line, record) && record->pid == pid) return StatRead::kRead;
  // A line cut short or not read at all: the process may have ended meanwhile.
  if (!ProcessFolderExists(proc, pid)) return StatRead::kGone;
  *error = failure;
  return StatRead::kFailed;
}

// The stat line of process pid, read again once when the first read failed for a reason that
// may pass (no memory, too many open files).
StatRead ReadStat(const std::string& proc, long pid, ProcStat* record, int* error) {
  const StatRead first = ReadStatOnce(proc, pid, record, error);
  return first == StatRead::kFailed ? ReadStatOnce(proc, pid, record, error) : first;
}

// Whether the stat line of a running process could be read: a zombie runs no more.
bool ReadRunning(const std::string& proc, long pid, ProcStat* record) {
  int error = 0;
  return ReadStat(proc, pid, record, &error) == StatRead::kRead && record->state != 'Z' &&
         record->state != 'X';
}

}  // namespace

bool ParseProcStat(std::string_view line, ProcStat* record) {
  // The name stands in parentheses and may itself hold blanks and parentheses: it ends at the
  // last ')' of the line.
  const std::size_t open = line.find(" (");
  const std::size_t close = line.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2) {
    return false;
  }
  long long pid = 0;
  if (!WholeNumber(line.substr(0, open), &pid) || pid <= 0) return false;
  std::string name(line.substr(open + 2, close - open - 2));
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  // After the name: state ppid pgrp session tty_nr, separated by single blanks.
  std::vector<std::string_view> fields;
  std::size_t at = close + 1;
  while (fields.size() < 5) {
    if (at >= line.size() || line[at] != ' ') return false;
    const std::size_t start = at + 1;
    std::size_t end = line.find_first_of(" \n", start);
    if (end == std::string_view::npos) end = line.size();
    if (end == start) return false;
    fields.push_back(line.substr(start, end - start));
    at = end;
  }
  long long ttyNr = 0;
  if (fields[0].size() != 1 || !WholeNumber(fields[4], &ttyNr)) return false;
  record->pid = static_cast<long>(pid);
  record->name = std::move(name);
  record->state = fields[0][0];
  record->ttyNr = ttyNr;
  return true;
}

bool TtyNrIs(long long ttyNr, unsigned major, unsigned minor) {
  if (ttyNr == 0) return false;  // no controlling terminal
  // The kernel prints the 32-bit field as a signed number: a high minor can make it negative.
  const unsigned long long nr = static_cast<unsigned long long>(ttyNr) & 0xffffffffULL;
  const unsigned nrMajor = static_cast<unsigned>((nr >> 8) & 0xfff);
  const unsigned nrMinor = static_cast<unsigned>((nr & 0xff) | ((nr >> 12) & 0xfff00));
  return nrMajor == major && nrMinor == minor;
}

TerminalScan FindTerminalUser(const std::string& proc, unsigned major, unsigned minor, long self,
                              TerminalUser* user) {
  std::vector<long> pids;
  // Why the answer stays open: the folder not listed to its end (what was listed before is
  // still looked at, and a user found there is named), or the first live process whose line
  // could not be read.
  std::string unread;
  ProcessIds(proc, &pids, &unread);
  for (long pid : pids) {
    if (pid == self) continue;
    ProcStat record;
    int error = 0;
    switch (ReadStat(proc, pid, &record, &error)) {
      case StatRead::kGone:
      case StatRead::kHidden: continue;
      case StatRead::kFailed:
        if (unread.empty()) {
          unread = proc + "/" + std::to_string(pid) + "/stat " +
                   (error != 0 ? "cannot be read (" + ErrorText(error) + ")"
                               : std::string("holds no stat line of that process"));
        }
        continue;
      case StatRead::kRead: break;
    }
    if (record.state == 'Z' || record.state == 'X') continue;
    if (TtyNrIs(record.ttyNr, major, minor)) {
      user->pid = record.pid;
      user->name = record.name;
      return TerminalScan::kFound;
    }
  }
  if (!unread.empty()) {
    user->cannotTell = unread;
    return TerminalScan::kCannotTell;
  }
  return TerminalScan::kNobody;
}

std::string ProcessNameOf(const std::string& proc, long pid) {
  ProcStat record;
  if (pid <= 0 || !ReadRunning(proc, pid, &record)) return std::string();
  return record.name;
}

bool HeldOpenByProcessNamed(const std::string& proc, const std::string& name, unsigned major,
                            unsigned minor, long self) {
  for (long pid : ProcessIds(proc)) {
    if (pid == self || ProcessNameOf(proc, pid) != name) continue;
    const std::string fdFolder = proc + "/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fdFolder.c_str());
    if (dir == nullptr) continue;  // another user's process
    bool held = false;
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      struct stat info {};
      if (stat((fdFolder + "/" + entry->d_name).c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
          ::major(info.st_rdev) == major && ::minor(info.st_rdev) == minor) {
        held = true;
        break;
      }
    }
    closedir(dir);
    if (held) return true;
  }
  return false;
}

}  // namespace tarnwick
