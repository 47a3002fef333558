// SPDX-License-Identifier: MIT
// terminal_users_posix.cpp - controlling terminals and open descriptors of processes, from /proc.
#include "terminal_users_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "file_store.h"
#include "system_calls_posix.h"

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

// The pids of the numbered entries of the /proc folder, lowest first.
std::vector<long> ProcessIds(const std::string& proc) {
  std::vector<long> pids;
  DIR* dir = opendir(proc.c_str());
  if (dir == nullptr) return pids;
  while (const dirent* entry = readdir(dir)) {
    long long pid = 0;
    if (WholeNumber(entry->d_name, &pid) && pid > 0) pids.push_back(static_cast<long>(pid));
  }
  closedir(dir);
  std::sort(pids.begin(), pids.end());
  return pids;
}

bool ReadStat(const std::string& proc, long pid, ProcStat* record) {
  std::string line;
  if (!ReadSmallFile(proc + "/" + std::to_string(pid) + "/stat", kStatMax, &line)) return false;
  return ParseProcStat(line, record) && record->pid == pid;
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

bool FindTerminalUser(const std::string& proc, unsigned major, unsigned minor, long self,
                      TerminalUser* user) {
  for (long pid : ProcessIds(proc)) {
    if (pid == self) continue;
    ProcStat record;
    if (!ReadStat(proc, pid, &record) || record.state == 'Z' || record.state == 'X') continue;
    if (TtyNrIs(record.ttyNr, major, minor)) {
      user->pid = record.pid;
      user->name = record.name;
      return true;
    }
  }
  return false;
}

std::string ProcessNameOf(const std::string& proc, long pid) {
  ProcStat record;
  if (pid <= 0 || !ReadStat(proc, pid, &record) || record.state == 'Z' || record.state == 'X') {
    return std::string();
  }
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
